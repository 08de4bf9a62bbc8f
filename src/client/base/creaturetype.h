#pragma once

#include <cstdint>

namespace Bsq
{
    // What the server says a creature is (the byte of a creature record).
    enum CreatureType : uint8_t
    {
        CreatureTypePlayer = 0,
        CreatureTypeMonster = 1,
        CreatureTypeNpc = 2,
        CreatureTypeOwnSummon = 3,
        CreatureTypeOtherSummon = 4,
        // Made as a monster, drawn without its name and bars and even at no health.
        CreatureTypeWithoutInformation = 5,
        // No type told yet.
        CreatureTypeNone = 255,
    };

    // The effect look (outfit of the effect category, this auxiliary type)
    // that makes a creature invisible to all but players.
    constexpr uint16_t InvisibleEffectLook = 13;
}
