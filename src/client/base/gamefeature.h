#pragma once

#include <cstdint>

namespace Bsq
{
    // A bit of the game's feature set. The scripts switch features on by
    // number for the client version they choose; the data readers, the model
    // and the protocol test them by name. Add a name where code first tests
    // its bit, one per line, in numeric order.
    enum GameFeature : uint8_t
    {
        GameSpritesU32 = 18, // sprite files count their sprites in 32 bits
        GameSpritesAlphaChannel = 56, // sprite-file pixels carry an alpha byte
        GameDatWithAppearances = 100, // the thing-data file stays, appearances overlay its item flags
        LastGameFeature = 138 // one past the highest feature
    };
}
