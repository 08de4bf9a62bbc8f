#include "protocolgame.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include <client/game/creature.h>
#include <client/game/localplayer.h>
#include <client/game/session/game.h>
#include <client/map/map.h>
#include <framework/stdext/logger.h>

#include "playerreading.h"

using player::on;

namespace
{
    enum VirtueKind : uint8_t
    {
        VirtueHarmony = 0,
        VirtueSerene = 1,
        VirtueUnused = 2,
    };

    // These resources carry 32-bit balances; every other one a 64-bit balance.
    bool hasNarrowBalance(uint8_t type) { return (type >= 30 && type <= 33) || type == 86 || type == 87; }
}

void ProtocolGame::parseLogin(InputMessage& message)
{
    // Every field is read before the session takes any of them.
    const uint16_t clientVersion = g_game.getClientVersion();
    const uint32_t playerId = message.getU32();
    const uint16_t serverBeat = message.getU16();
    std::optional<std::array<double, 3>> speedFormula;
    if (on(Bsq::GameNewSpeedLaw)) {
        const double a = message.getDouble();
        const double b = message.getDouble();
        speedFormula = { a, b, message.getDouble() };
    }
    const bool canReportBugs = !on(Bsq::GameNoBugReportByte) && message.getU8() != 0;
    if (clientVersion >= 1054)
        message.getU8();
    std::optional<bool> loginFlag;
    if (clientVersion >= 1058)
        loginFlag = message.getU8() != 0;
    std::optional<std::pair<std::string, uint16_t>> store;
    if (on(Bsq::GameStoreInitOnLogin)) {
        std::string url = message.getString();
        store.emplace(std::move(url), message.getU16());
    }
    std::optional<bool> canExivaOptions;
    if (clientVersion >= 1281) {
        canExivaOptions = message.getU8() != 0;
        if (on(Bsq::GameExtraFields))
            message.getU8();
    }

    if (speedFormula)
        g_game.setSpeedFormula((*speedFormula)[0], (*speedFormula)[1], (*speedFormula)[2]);
    if (loginFlag)
        g_game.setLoginFlag(*loginFlag);
    if (store)
        Game::raise("onStoreInit", store->first, store->second);
    if (canExivaOptions)
        g_game.setCanExivaOptions(*canExivaOptions);
    if (const LocalPlayerPtr player = localPlayer())
        player->setId(playerId);
    g_game.setServerBeat(serverBeat);
    g_game.setCanReportBugs(canReportBugs);
    g_game.processLogin();
}

void ProtocolGame::skipOpcode25(InputMessage& message)
{
    message.getU8();
    message.getU8();
}

void ProtocolGame::parseCanReportBugs(InputMessage& message) { g_game.setCanReportBugs(message.getU8() != 0); }

void ProtocolGame::parseOfflineTrainingDialog(InputMessage&)
{
    if (const LocalPlayerPtr player = localPlayer())
        player->showMultiOfflineTrainingDialog();
}

void ProtocolGame::parsePlayerHelpers(InputMessage& message)
{
    const uint32_t creatureId = message.getU32();
    const uint16_t helpers = message.getU16();
    if (g_map.getCreatureById(creatureId))
        g_game.processPlayerHelpers(helpers);
    else
        g_logger.traceDebug("ProtocolGame::parsePlayerHelpers: could not get creature with id {}", creatureId);
}

void ProtocolGame::parseBlessings(InputMessage& message)
{
    const uint16_t blessings = message.getU16();
    const uint8_t status = g_game.getClientVersion() >= 1200 ? message.getU8() : 0;
    if (const LocalPlayerPtr player = localPlayer())
        player->setBlessings(blessings, status);
}

void ProtocolGame::skipOpcode157(InputMessage& message) { message.getU32(); }

void ProtocolGame::parseSpellCooldown(InputMessage& message)
{
    const uint16_t spellId = on(Bsq::GameSpellIdU16) ? message.getU16() : message.getU8();
    const uint32_t delay = message.getU32();
    Game::raise("onSpellCooldown", spellId, delay);
}

void ProtocolGame::parseSpellGroupCooldown(InputMessage& message)
{
    const uint8_t groupId = message.getU8();
    const uint32_t delay = message.getU32();
    Game::raise("onSpellGroupCooldown", groupId, delay);
}

void ProtocolGame::parseMultiUseCooldown(InputMessage& message) { Game::raise("onMultiUseCooldown", message.getU32()); }

void ProtocolGame::parsePlayerModes(InputMessage& message)
{
    auto fightMode = g_game.getFightMode();
    if (!on(Bsq::GameFightModesWithoutFightMode))
        fightMode = static_cast<Bsq::FightModes>(message.getU8());
    const auto chaseMode = static_cast<Bsq::ChaseModes>(message.getU8());
    const bool safeFight = message.getU8() != 0;
    auto pvpMode = Bsq::WhiteDove;
    if (on(Bsq::GameFightModesWithoutFightMode) || on(Bsq::GamePVPMode))
        pvpMode = static_cast<Bsq::PVPModes>(message.getU8());
    g_game.processPlayerModes(fightMode, chaseMode, safeFight, pvpMode);
}

void ProtocolGame::skipOpcode168(InputMessage& message) { message.getU8(); }

void ProtocolGame::parseRestingAreaState(InputMessage& message)
{
    const uint8_t first = message.getU8();
    const uint8_t second = message.getU8();
    const std::string text = message.getString();
    Game::raise("onRestingAreaState", first, second, text);
}

void ProtocolGame::parseCancelWalk(InputMessage& message) { g_game.processWalkCancel(static_cast<Bsq::Direction>(message.getU8())); }

void ProtocolGame::parseWalkWait(InputMessage& message)
{
    const uint16_t millis = message.getU16();
    if (const LocalPlayerPtr player = localPlayer())
        player->lockWalk(millis);
}

void ProtocolGame::parseUnjustifiedStats(InputMessage& message)
{
    UnjustifiedPoints points;
    points.killsDay = message.getU8();
    points.killsDayRemaining = message.getU8();
    points.killsWeek = message.getU8();
    points.killsWeekRemaining = message.getU8();
    points.killsMonth = message.getU8();
    points.killsMonthRemaining = message.getU8();
    points.skullTime = message.getU8();
    g_game.processUnjustifiedPoints(points);
}

void ProtocolGame::parsePvpSituations(InputMessage& message) { g_game.processOpenPvpSituations(message.getU8()); }

void ProtocolGame::parseVirtueData(InputMessage& message)
{
    const LocalPlayerPtr player = localPlayer();
    switch (message.getU8()) {
        case VirtueHarmony: {
            const uint8_t harmony = message.getU8();
            if (player)
                player->setHarmony(harmony);
            break;
        }
        case VirtueSerene: {
            const bool serene = message.getU8() != 0;
            if (player)
                player->setSerene(serene);
            break;
        }
        case VirtueUnused:
            for (uint8_t count = message.getU8(); count > 0; --count)
                g_logger.debug("Unused virtue {} TO-DO L4381", message.getU16());
            break;
        default: break;
    }
}

void ProtocolGame::skipOpcode225(InputMessage& message)
{
    message.getU32();
    message.getU8();
}

void ProtocolGame::parseResourceBalance(InputMessage& message)
{
    const uint8_t type = message.getU8();
    const uint64_t balance = hasNarrowBalance(type) ? message.getU32() : message.getU64();
    if (const LocalPlayerPtr player = localPlayer())
        player->setResourceBalance(type, balance);
}

void ProtocolGame::parseWorldTime(InputMessage& message)
{
    const uint8_t hour = message.getU8();
    const uint8_t minute = message.getU8();
    Game::raise("onChangeWorldTime", hour, minute);
}
