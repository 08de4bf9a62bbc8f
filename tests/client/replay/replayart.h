#pragma once

#include <cstdint>
#include <string>

// The game data files of the shipped replay at client version 1100: a thing
// data file of a few items, three creature outfits, an effect and a missile,
// and a sprite file of simple drawn art, both written with the tests'
// fixture writers; and the one interface picture the game screen needs.
namespace replayart
{
    enum ReplayItem : uint16_t
    {
        Grass = 100,
        Path,
        Wall,
        Tree,
        Bag,
        Coin,
        Sword,
        LastItem = Sword
    };
    enum ReplayOutfit : uint16_t
    {
        PlayerOutfit = 1,
        RatOutfit,
        GuideOutfit,
        LastOutfit = GuideOutfit
    };
    constexpr uint8_t SparkleEffect = 1;
    constexpr uint16_t Version = 1100;

    std::string thingData();
    std::string sprites();
    // The speech bubble shown over a creature that is typing, as a PNG file
    // ("/images/game/console/typing", which creatures load when made).
    std::string typingIcon();
}
