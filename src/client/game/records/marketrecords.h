#pragma once

#include <cstdint>
#include <string>

// One offer of the market board as a browse result lists it.
struct MarketOffer
{
    uint32_t timestamp{ 0 };
    uint16_t counter{ 0 };
    // 0 a buy offer, 1 a sell offer: the list it came in.
    uint8_t action{ 0 };
    uint16_t itemId{ 0 };
    uint16_t amount{ 0 };
    uint64_t price{ 0 };
    // Empty, and the state 0, where the request does not send them.
    std::string playerName;
    uint8_t state{ 0 };
    // The browse request the offer answers.
    uint16_t request{ 0 };
    uint8_t tier{ 0 };
};
