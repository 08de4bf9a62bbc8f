#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include <client/base/gamefeature.h>
#include <framework/net/outputmessage.h>

// What the send functions of ProtocolGame share: the test of a game feature
// (their names are in Bsq::GameFeature), a fresh message, and the checks that refuse what a field
// cannot carry (a count or a text length that would wrap) with a log line.
namespace clientmessage
{
    constexpr size_t MaxU8Count = 255;
    constexpr size_t MaxU16Count = 65535;

    bool hasFeature(size_t number);
    // A count or amount field: 16 bits with the feature, else its low byte.
    void addCount(OutputMessage& message, uint16_t value, size_t wideWithFeature);
    // The message with its opcode written.
    OutputMessagePtr start(uint8_t opcode);
    // False, with an error line naming the send function, when a list is
    // longer than its count field can say.
    bool countFits(std::string_view function, size_t count, size_t limit);
    // False, with an error line, when a text is longer than a string's
    // 16-bit length can say.
    bool textsFit(std::string_view function, std::initializer_list<std::string_view> texts);
    // The item type of that id exists and has an upgrade classification.
    bool isClassifiedItem(uint16_t itemId);
}
