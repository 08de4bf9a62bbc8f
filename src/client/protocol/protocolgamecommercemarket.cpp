// The market's messages: entering it with the depot's items, the details of
// one item with its trade statistics, and the offers of a browse.
#include "protocolgame.h"

#include <chrono>

#include <client/game/localplayer.h>
#include <client/game/records/marketrecords.h>
#include <client/game/session/game.h>

#include "commercereading.h"

using commerce::on;

namespace
{
    // From this version the market sends tiers, 64-bit prices and request kinds.
    constexpr uint16_t TieredMarketVersion = 1281;
    // The request kind that names an item; the other kinds are the request.
    constexpr uint8_t ItemRequestKind = 3;

    // Requests for the player's own offers or history: each offer names its item.
    bool ownOffers(uint16_t request) { return request == 1 || request == 2 || request == 65534 || request == 65535; }
    bool sendsState(uint16_t request) { return request == 1 || request == 65535; }
    bool sendsNothingMore(uint16_t request) { return request == 2 || request == 65534; }

    // The text attributes an item's details hold at the client version.
    int marketAttributeCount(uint16_t clientVersion)
    {
        if (clientVersion >= 1510)
            return 26;
        if (clientVersion >= 1500)
            return 25;
        if (clientVersion >= 1282)
            return 23;
        if (clientVersion >= 1270)
            return 22;
        if (clientVersion >= 1100)
            return 17;
        return 15;
    }

    constexpr int OptionalAttribute = 16;

    uint64_t readPrice(InputMessage& message) { return g_game.getClientVersion() >= TieredMarketVersion ? message.getU64() : message.getU32(); }

    // The start of the previous UTC day, in seconds since the epoch.
    uint64_t previousDayStart()
    {
        constexpr uint64_t Day = 86400;
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
        const uint64_t seconds = now > 0 ? static_cast<uint64_t>(now) : 0;
        const uint64_t today = seconds / Day * Day;
        return today >= Day ? today - Day : 0;
    }

    // Each entry: {time, list number, transactions, the three prices in wire order}.
    std::vector<std::vector<uint64_t>> readStatistics(InputMessage& message, uint64_t time, uint8_t type)
    {
        std::vector<std::vector<uint64_t>> entries;
        for (uint8_t count = message.getU8(); count > 0; --count) {
            const uint32_t transactions = message.getU32();
            const uint64_t first = readPrice(message);
            const uint64_t second = readPrice(message);
            const uint64_t third = readPrice(message);
            entries.push_back({ time, type, transactions, first, second, third });
        }
        return entries;
    }
}

void ProtocolGame::parseMarketEnter(InputMessage& message)
{
    const uint16_t clientVersion = g_game.getClientVersion();
    std::vector<std::vector<uint16_t>> items;
    if (clientVersion >= TieredMarketVersion) {
        const uint8_t offers = message.getU8();
        for (uint16_t count = message.getU16(); count > 0; --count) {
            const uint16_t itemId = message.getU16();
            const uint8_t tier = commerce::readMarketTier(message, itemId);
            items.push_back({ itemId, tier, message.getU16() });
        }
        g_game.processMarketEnter(items, offers);
        return;
    }

    const uint64_t balance = clientVersion >= 981 ? message.getU64() : message.getU32();
    uint8_t vocation = 0;
    if (clientVersion < 950) {
        vocation = message.getU8();
    } else if (const LocalPlayerPtr player = localPlayer()) {
        vocation = player->getVocation();
    }
    const uint8_t offers = message.getU8();
    for (uint16_t count = message.getU16(); count > 0; --count) {
        const uint16_t itemId = message.getU16();
        items.push_back({ itemId, message.getU16() });
    }
    g_game.processMarketEnter(items, offers, balance, vocation);
}

void ProtocolGame::parseMarketDetail(InputMessage& message)
{
    const uint16_t itemId = message.getU16();
    const uint8_t tier = commerce::readMarketTier(message, itemId);

    std::map<int32_t, std::string> descriptions;
    const int attributes = marketAttributeCount(g_game.getClientVersion());
    for (int i = 1; i <= attributes; ++i) {
        if (i == OptionalAttribute && !on(Bsq::GameMarketAttribute16))
            continue;
        const uint16_t length = message.peekU16();
        if (length == 0) {
            message.getU16();
            continue;
        }
        if (length > message.getUnreadSize() - 2)
            throw stdext::exception(fmt::format("ProtocolGame::parseMarketDetail: attribute {} claims {} bytes with {} left", i, length, message.getUnreadSize() - 2));
        descriptions.emplace(i, message.getString());
    }

    const uint64_t time = previousDayStart();
    const auto purchases = readStatistics(message, time, 0);
    const auto sales = readStatistics(message, time, 1);
    g_game.processMarketDetail(itemId, descriptions, purchases, sales, tier);
}

void ProtocolGame::parseMarketBrowse(InputMessage& message)
{
    uint16_t request = 0;
    if (g_game.getClientVersion() >= TieredMarketVersion) {
        request = message.getU8();
        if (request == ItemRequestKind) {
            request = message.getU16();
            commerce::readMarketTier(message, request);
        }
    } else {
        request = message.getU16();
    }

    // The counts are 32-bit: the list grows as its offers are read.
    std::vector<MarketOffer> offers;
    for (uint8_t action = 0; action < 2; ++action) {
        for (uint32_t count = message.getU32(); count > 0; --count) {
            offers.push_back(getMarketOffer(message, action, request));
            g_game.processMarketReadOffer(offers.back());
        }
    }
    g_game.processMarketBrowse(offers);
}

MarketOffer ProtocolGame::getMarketOffer(InputMessage& message, uint8_t action, uint16_t request)
{
    MarketOffer offer;
    offer.action = action;
    offer.request = request;
    offer.timestamp = message.getU32();
    offer.counter = message.getU16();
    if (ownOffers(request)) {
        offer.itemId = message.getU16();
        offer.tier = commerce::readMarketTier(message, offer.itemId);
    } else {
        offer.itemId = request;
    }
    offer.amount = message.getU16();
    offer.price = readPrice(message);
    if (sendsState(request))
        offer.state = message.getU8();
    else if (!sendsNothingMore(request))
        offer.playerName = message.getString();
    return offer;
}
