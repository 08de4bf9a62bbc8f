#include "protocolgame.h"

#include <vector>

#include <client/game/records/bosstiaryrecords.h>
#include <client/game/records/inspectionrecords.h>
#include <client/game/records/luacyclopediarecords.h>
#include <client/game/session/game.h>

#include "cyclopediareading.h"

namespace
{
    std::vector<uint16_t> readImbuements(InputMessage& message)
    {
        return cyclopedia::readList(message, [&] { return message.getU16(); });
    }

    std::vector<InspectionDescription> readDescriptions(InputMessage& message)
    {
        return cyclopedia::readList(message, [&] {
            std::string label = message.getString();
            return InspectionDescription(std::move(label), message.getString());
        });
    }
}

void ProtocolGame::parseBosstiaryTracker(InputMessage& message)
{
    const bool flagged = g_game.getClientVersion() >= 1320;
    const std::vector<BosstiaryEntry> bosses = cyclopedia::readList<uint16_t>(message, [&] {
        BosstiaryEntry boss;
        boss.raceId = message.getU32();
        boss.category = message.getU8();
        boss.kills = message.getU32();
        message.getU8();
        boss.isTrackerActived = flagged ? message.getU8() : 0;
        return boss;
    });
    g_game.processBosstiaryInfo(bosses);
}

CharacterInspection ProtocolGame::readCharacterInspection(InputMessage& message, uint8_t inspectionType, uint32_t creatureId)
{
    CharacterInspection inspection;
    inspection.inspectionType = inspectionType;
    inspection.creatureId = creatureId;
    inspection.inventoryItems = cyclopedia::readList(message, [&] {
        InspectionItem entry;
        entry.slot = message.getU8();
        entry.name = message.getString();
        entry.item = getItem(message, 0);
        entry.imbuements = readImbuements(message);
        entry.descriptions = readDescriptions(message);
        return entry;
    });
    inspection.playerName = message.getString();
    inspection.outfit = getOutfit(message, false);
    if (cyclopedia::on(Bsq::GameWingsAurasEffectsShaders)) {
        inspection.outfit.setWing(message.getU16());
        inspection.outfit.setAura(message.getU16());
        inspection.outfit.setEffect(message.getU16());
        inspection.outfit.setShader(message.getString());
    }
    inspection.playerDescriptions = readDescriptions(message);
    return inspection;
}

void ProtocolGame::parseInspection(InputMessage& message)
{
    const uint8_t inspectionType = message.getU8();
    const uint8_t second = message.getU8();
    const uint32_t id = message.getU32();
    if (inspectionType == 1) {
        const CharacterInspection inspection = readCharacterInspection(message, inspectionType, id);
        Game::raise("onParseCharacterInspection", inspection);
        return;
    }
    ItemInspection inspection;
    inspection.inspectionType = second;
    inspection.creatureId = id;
    message.getU8();
    inspection.name = message.getString();
    inspection.item = getItem(message, 0);
    inspection.imbuements = readImbuements(message);
    inspection.descriptions = readDescriptions(message);
    g_game.processItemDetail(inspection);
}

void ProtocolGame::parseInspectionState(InputMessage& message)
{
    const uint32_t id = message.getU32();
    g_game.processInspectionState(id, message.getU8());
}
