#include "protocolgame.h"

#include <client/game/localplayer.h>
#include <client/game/session/game.h>
#include <framework/stdext/logger.h>

namespace
{
    constexpr uint16_t TypedClientEventsVersion = 1521;
    // Screenshot kinds the player takes itself; higher values are events of their own.
    constexpr uint8_t ScreenshotKinds = 9;
}

void ProtocolGame::parseClientEvent(InputMessage& message)
{
    const auto screenshot = [this](uint8_t kind) {
        if (const LocalPlayerPtr player = localPlayer())
            player->takeScreenshot(kind);
    };
    if (g_game.getClientVersion() < TypedClientEventsVersion) {
        screenshot(message.getU8());
        return;
    }
    const uint8_t type = message.getU8();
    switch (type) {
        case 1: {
            const uint8_t value = message.getU8();
            if (value < ScreenshotKinds)
                screenshot(value);
            else
                g_game.processClientEvent(type, value);
            break;
        }
        case 2:
        case 3: g_game.processClientEvent(type, message.getString()); break;
        case 4:
        case 11:
        case 12: g_game.processClientEvent(type, message.getU16()); break;
        case 5: {
            const uint8_t a = message.getU8();
            g_game.processClientEvent(type, a, message.getU16());
            break;
        }
        case 6:
        case 7: {
            const uint16_t a = message.getU16();
            g_game.processClientEvent(type, a, message.getU8());
            break;
        }
        case 8: {
            const std::string text = message.getString();
            g_game.processClientEvent(type, text, message.getU8());
            break;
        }
        case 9: {
            const uint16_t a = message.getU16();
            const std::string text = message.getString();
            g_game.processClientEvent(type, a, text, message.getU8());
            break;
        }
        case 10: {
            const uint16_t a = message.getU16();
            g_game.processClientEvent(type, a, message.getString());
            break;
        }
        case 13: g_game.processClientEvent(type, message.getU32()); break;
        default: g_logger.warning("[ProtocolGame::parseClientEvent] Unknown event type {}", type); break;
    }
}
