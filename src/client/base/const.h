#pragma once

#include <cstdint>

namespace Bsq
{
    enum FightModes : uint8_t
    {
        FightOffensive = 1,
        FightBalanced = 2,
        FightDefensive = 3
    };

    enum ChaseModes : uint8_t
    {
        DontChase = 0,
        ChaseOpponent = 1
    };

    enum PVPModes : uint8_t
    {
        WhiteDove = 0,
        WhiteHand = 1,
        YellowHand = 2,
        RedFist = 3
    };

    // The local player's equipment slots and skills, as the server numbers
    // them; the model keeps one entry per number below the last.
    enum InventorySlot : uint8_t
    {
        InventorySlotFirst = 0,
        LastInventorySlot = 16
    };

    enum Skill : uint8_t
    {
        SkillFirst = 0,
        LastSkill = 17
    };

    // The server's resource kinds (balances); the bank and the inventory
    // gold make the player's money.
    enum ResourceTypes_t : uint8_t
    {
        RESOURCE_BANK_BALANCE = 0,
        RESOURCE_GOLD_EQUIPPED = 1
    };
}
