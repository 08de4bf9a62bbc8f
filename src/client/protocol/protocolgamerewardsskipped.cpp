// Messages this client reads only to stay in step with the stream.
#include "protocolgame.h"

#include <algorithm>

#include <client/game/session/game.h>
#include <framework/stdext/exception.h>

#include "clientmessage.h"
#include "worldreading.h"

namespace
{
    constexpr uint16_t Skip187ExtraByteVersion = 1285;
    constexpr uint16_t Skip205ItemVersion = 1281;

    // Steps over `count` fields of `width` bytes at once: a count no message
    // could hold fails before anything is read or reserved.
    void skipCounted(InputMessage& message, uint64_t count, uint64_t width)
    {
        const uint64_t bytes = count * width;
        if (bytes > static_cast<uint64_t>(std::max(message.getUnreadSize(), 0)))
            throw stdext::exception("InputMessage eof reached");
        message.skipBytes(static_cast<uint16_t>(bytes));
    }
}

void ProtocolGame::skipOpcode99(InputMessage& message) { skipCounted(message, message.getU32(), 1); }

void ProtocolGame::skipOpcode152(InputMessage& message) { world::skip(message, 5); }

void ProtocolGame::skipOpcode187(InputMessage& message)
{
    message.getU8();
    switch (message.getU8()) {
        case 0: world::skip(message, 1); break;
        case 2:
        case 3: skipCounted(message, message.getU16(), 3); break;
        case 4: world::skip(message, 8); break;
        case 5: world::skip(message, g_game.getClientVersion() >= Skip187ExtraByteVersion ? 8 : 7); break;
        default: break;
    }
    message.getU32();
}

void ProtocolGame::skipOpcode195(InputMessage& message)
{
    message.getU32();
    if (message.getU8() == 1)
        message.getU8();
    message.getU8();
}

void ProtocolGame::skipOpcode198(InputMessage& message)
{
    world::skip(message, 4 + 7 + 4);
    skipCounted(message, message.getU16(), 4);
}

void ProtocolGame::skipOpcode199(InputMessage& message)
{
    for (uint16_t count = message.getU16(); count > 0; --count) {
        world::skip(message, 5);
        switch (message.getU8()) {
            case 0: {
                const bool named = !message.getString().empty();
                const bool extra = message.getU8() != 0;
                message.getU8();
                if (named) {
                    world::skip(message, 12);
                    if (extra)
                        message.getU64();
                }
                break;
            }
            case 2:
                message.getString();
                message.getU32();
                if (message.getU8() != 0)
                    world::skip(message, 2);
                break;
            case 3: {
                message.getString();
                message.getU32();
                const bool detailed = message.getU8() != 0;
                if (detailed)
                    world::skip(message, 2);
                message.getU32();
                message.getString();
                message.getU8();
                message.getU64();
                if (message.getU8() != 0)
                    world::skip(message, 2);
                if (detailed)
                    message.getU8();
                break;
            }
            case 4:
                message.getString();
                message.getU32();
                world::skip(message, message.getU8() != 0 ? 7 : 4);
                break;
            default: break;
        }
    }
}

void ProtocolGame::skipOpcode205(InputMessage& message)
{
    const bool withItems = g_game.getClientVersion() >= Skip205ItemVersion;
    for (uint16_t count = message.getU16(); count > 0; --count) {
        const uint16_t itemId = message.getU16();
        if (!withItems) {
            message.getU32();
        } else if (clientmessage::isClassifiedItem(itemId)) {
            message.getU8(); // the tier
        }
        message.getU64();
    }
}
