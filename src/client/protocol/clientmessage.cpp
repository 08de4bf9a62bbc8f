#include "clientmessage.h"

#include <memory>

#include <client/game/session/game.h>
#include <client/things/thingtype.h>
#include <client/things/thingtypemanager.h>
#include <framework/stdext/logger.h>

namespace clientmessage
{
    bool hasFeature(size_t number) { return g_game.getFeature(number); }

    void addCount(OutputMessage& message, uint16_t value, size_t wideWithFeature)
    {
        if (hasFeature(wideWithFeature))
            message.addU16(value);
        else
            message.addU8(static_cast<uint8_t>(value));
    }

    OutputMessagePtr start(uint8_t opcode)
    {
        auto message = std::make_shared<OutputMessage>();
        message->addU8(opcode);
        return message;
    }

    bool countFits(std::string_view function, size_t count, size_t limit)
    {
        if (count <= limit)
            return true;
        g_logger.error("ProtocolGame::{}: a list of {} entries does not fit its count of at most {}; nothing is sent", function, count, limit);
        return false;
    }

    bool textsFit(std::string_view function, std::initializer_list<std::string_view> texts)
    {
        for (const std::string_view text : texts) {
            if (text.size() > MaxU16Count) {
                g_logger.error("ProtocolGame::{}: a text of {} bytes does not fit its field; nothing is sent", function, text.size());
                return false;
            }
        }
        return true;
    }

    bool isClassifiedItem(uint16_t itemId)
    {
        if (!g_things.isValidDatId(itemId, ThingCategoryItem))
            return false;
        const auto& type = g_things.getThingType(itemId, ThingCategoryItem);
        return type && type->getClassification() > 0;
    }
}
