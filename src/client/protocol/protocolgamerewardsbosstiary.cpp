#include "protocolgame.h"

#include <client/game/records/bosstiaryrecords.h>
#include <client/game/session/game.h>

namespace
{
    // The unlocked flag and the boss; the boss's data only when both say a boss is there.
    BosstiarySlot readBossSlot(InputMessage& message)
    {
        BosstiarySlot slot;
        slot.unlocked = message.getU8() != 0;
        slot.bossId = message.getU32();
        if (!slot.unlocked || slot.bossId == 0)
            return slot;
        BossSlotData data;
        data.bossRace = message.getU8();
        data.killCount = message.getU32();
        data.lootBonus = message.getU16();
        data.killBonus = message.getU8();
        data.bossRaceRepeat = message.getU8();
        data.removePrice = message.getU32();
        data.inactive = message.getU8();
        slot.data = data;
        return slot;
    }
}

void ProtocolGame::parseBosstiarySlots(InputMessage& message)
{
    BosstiarySlotsData slots;
    slots.playerPoints = message.getU32();
    slots.totalPointsNextBonus = message.getU32();
    slots.currentBonus = message.getU16();
    slots.nextBonus = message.getU16();
    slots.slotOne = readBossSlot(message);
    slots.slotTwo = readBossSlot(message);
    slots.todaySlot = readBossSlot(message);
    slots.bossesUnlocked = message.getU8() != 0;
    if (slots.bossesUnlocked) {
        for (uint16_t count = message.getU16(); count > 0; --count) {
            UnlockedBoss boss;
            boss.bossId = message.getU32();
            boss.bossRace = message.getU8();
            slots.bossesUnlockedData.push_back(boss);
        }
    }
    g_game.processBosstiarySlots(slots);
}

void ProtocolGame::parseBossCooldown(InputMessage& message)
{
    std::vector<BossCooldown> cooldowns;
    for (uint16_t count = message.getU16(); count > 0; --count) {
        BossCooldown cooldown;
        cooldown.bossRaceId = message.getU32();
        cooldown.cooldownTime = message.getU64();
        cooldowns.push_back(cooldown);
    }
    g_game.processBossCooldown(cooldowns);
}
