#pragma once

#include <cstddef>
#include <cstdint>

#include <client/base/gamefeatures.h>
#include <client/game/game.h>
#include <framework/net/inputmessage.h>

// The game features the cyclopedia's messages test, and the reads they share.
namespace cyclopedia
{
    enum Feature : size_t
    {
        AdditionalSkills = 76,
        PlayerExtraByte = 92,
        CountU16 = 104,
        PairedAdditionalSkills = 109,
        WingsAurasEffectsShaders = 118,
        ExtendedSkills = 126,
        DefenseExtraWord = 130,
        LevelPercentHundredths = 131,
        Soulseals = 134,
    };

    inline bool on(Feature feature) { return g_gameFeatures.getFeature(feature); }
    inline bool since(uint16_t version) { return g_game.getClientVersion() >= version; }

    // Throws at the end of the message, as every read does.
    inline void skip(InputMessage& message, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            message.getU8();
    }
}
