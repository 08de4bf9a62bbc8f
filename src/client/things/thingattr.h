#pragma once

#include <cstdint>
#include <string_view>

// The kind of thing a thing type describes. Invalid marks a type not read yet.
enum ThingCategory : uint8_t
{
    ThingCategoryItem = 0,
    ThingCategoryCreature = 1,
    ThingCategoryEffect = 2,
    ThingCategoryMissile = 3,
    ThingInvalidCategory = 4,
    ThingLastCategory = ThingInvalidCategory
};

// An attribute code of the thing-data file after its version remapping.
enum ThingAttr : uint8_t
{
    ThingAttrGround = 0,
    ThingAttrGroundBorder = 1,
    ThingAttrOnBottom = 2,
    ThingAttrOnTop = 3,
    ThingAttrContainer = 4,
    ThingAttrStackable = 5,
    ThingAttrForceUse = 6,
    ThingAttrMultiUse = 7,
    ThingAttrWritable = 8,
    ThingAttrWritableOnce = 9,
    ThingAttrFluidContainer = 10,
    ThingAttrSplash = 11,
    ThingAttrNotWalkable = 12,
    ThingAttrNotMoveable = 13,
    ThingAttrBlockProjectile = 14,
    ThingAttrNotPathable = 15,
    ThingAttrPickupable = 16,
    ThingAttrHangable = 17,
    ThingAttrHookSouth = 18,
    ThingAttrHookEast = 19,
    ThingAttrRotateable = 20,
    ThingAttrLight = 21,
    ThingAttrDontHide = 22,
    ThingAttrTranslucent = 23,
    ThingAttrDisplacement = 24,
    ThingAttrElevation = 25,
    ThingAttrLyingCorpse = 26,
    ThingAttrAnimateAlways = 27,
    ThingAttrMinimapColor = 28,
    ThingAttrLensHelp = 29,
    ThingAttrFullGround = 30,
    ThingAttrIgnoreLook = 31,
    ThingAttrCloth = 32,
    ThingAttrMarket = 33,
    ThingAttrUsable = 34,
    ThingAttrWrapable = 35,
    ThingAttrUnwrapable = 36,
    ThingAttrTopEffect = 37,
    ThingAttrWearOut = 39,
    ThingAttrClockExpire = 40,
    ThingAttrExpire = 41,
    ThingAttrExpireStop = 42,
    ThingAttrPodium = 43,
    ThingAttrDecoKit = 44,
    ThingAttrDefaultAction = 251,
    ThingAttrFloorChange = 252,
    ThingAttrNoMoveAnimation = 253,
    ThingAttrChargeable = 254,
    ThingLastAttr = 255
};

// Bits of a thing type's flag set that only the appearance catalogue sets.
enum ThingFlagBit : uint8_t
{
    ThingFlagNpcSaleData = 46,
    ThingFlagAmmo = 47,
    ThingFlagDualWield = 49,
    ThingFlagSkillWheelGem = 50,
    ThingFlagProficiency = 51,
    ThingFlagImbueable = 52
};

namespace thingattr
{
    // The attribute's bit in the flag set as a mask; 0 for a code without a bit.
    constexpr uint64_t flag(uint8_t attr)
    {
        constexpr int8_t NoBit = -1;
        // Bits of codes 0 to 44 in code order; 38 has none.
        constexpr int8_t Bits[] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                    22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 43, NoBit,
                                    38, 39, 40, 41, 42, 45 };
        int8_t bit = NoBit;
        if (attr < sizeof(Bits))
            bit = Bits[attr];
        else if (attr == ThingAttrDefaultAction)
            bit = 44;
        else if (attr == ThingAttrFloorChange)
            bit = 48;
        else if (attr == ThingAttrChargeable)
            bit = 9;
        return bit == NoBit ? 0 : uint64_t{ 1 } << bit;
    }

    constexpr uint64_t flagBit(uint8_t bit) { return uint64_t{ 1 } << bit; }

    constexpr std::string_view categoryName(uint8_t category)
    {
        switch (category) {
            case ThingCategoryItem: return "item";
            case ThingCategoryCreature: return "creature";
            case ThingCategoryEffect: return "effect";
            case ThingCategoryMissile: return "missile";
            default: return "unknown";
        }
    }
}
