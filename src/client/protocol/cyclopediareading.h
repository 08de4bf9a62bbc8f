#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include <client/base/gamefeatures.h>
#include <client/game/session/game.h>
#include <framework/net/inputmessage.h>

#include "worldreading.h"

// What the cyclopedia's messages share: the test of a game feature (named in
// Bsq::GameFeature) and their reads.
namespace cyclopedia
{
    using world::on;
    inline bool since(uint16_t version) { return g_game.getClientVersion() >= version; }

    // A list of a count (a byte, or the width of Count) and its entries, each
    // read whole before it is kept: a count allocates nothing by itself.
    template<typename Count = uint8_t, typename Read>
    auto readList(InputMessage& message, Read read) -> std::vector<std::invoke_result_t<Read>>
    {
        static_assert(std::is_same_v<Count, uint8_t> || std::is_same_v<Count, uint16_t>);
        std::vector<std::invoke_result_t<Read>> entries;
        for (Count count = std::is_same_v<Count, uint8_t> ? message.getU8() : message.getU16(); count > 0; --count)
            entries.push_back(read());
        return entries;
    }

    // Throws at the end of the message, as every read does.
    inline void skip(InputMessage& message, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            message.getU8();
    }
}
