#pragma once

#include <cstddef>

#include <client/base/gamefeatures.h>

#include <framework/net/inputmessage.h>

// What the world's messages share: the game features that change how they
// read (things, creatures, the map, effects and decorations), and skipping
// fields that are read only to stay aligned.
namespace world
{
    enum : size_t
    {
        Mounts = 12,
        TileLeadingWord = 13,
        CreatureEmblems = 14,
        ItemAnimationPhase = 15,
        MagicEffectU16 = 16,
        FormatCreatureName = 22,
        MapMovePosition = 31,
        ThingMarks = 41,
        LooktypeU16 = 42,
        PlayerAddons = 44,
        CreatureIcons = 54,
        DistanceEffectU16 = 77,
        ContainerTypeByte = 83,
        ContainerFlagsByte = 84,
        ItemPodium = 85,
        ItemTier = 86,
        WearOut = 87,
        ItemDuration = 88,
        PodiumExtraWord = 89,
        IgnoredTypedValue = 95,
        CreatureShader = 102,
        CreatureAttachedEffects = 103,
        CountU16 = 104,
        EffectU16 = 105,
        ContainerLayout = 106,
        ItemShader = 101,
        ItemAttribute45Word = 112,
        ItemTooltip = 117,
        OutfitExtras = 118,
        TileAddStackPos = 124,
        CreaturePaperdolls = 128,
        EffectSource = 132,
    };

    inline bool on(size_t number) { return g_gameFeatures.getFeature(number); }

    // Throws at the end of the message, as every read does.
    inline void skip(InputMessage& message, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            message.getU8();
    }
}
