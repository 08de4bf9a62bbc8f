#include "protocolgame.h"

#include <limits>

#include <client/game/item.h>
#include <client/game/localplayer.h>
#include <client/game/session/game.h>

#include "playerreading.h"

using player::on;

namespace
{
    // The offer's sale and purchase prices use this for "not offered".
    constexpr uint32_t NoPrice = 0xFFFFFFFF;

    uint32_t price(uint32_t value) { return value == NoPrice ? 0 : value; }

    uint64_t saturatingSum(uint64_t a, uint64_t b) { return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b; }
}

void ProtocolGame::parseOpenNpcTrade(InputMessage& message)
{
    const uint16_t clientVersion = g_game.getClientVersion();
    if (on(Bsq::GameNameOnNpcTrade))
        message.getString();
    if (clientVersion >= 1281) {
        message.getU16();
        message.getString();
    }

    std::vector<Game::NpcOffer> offers;
    const uint16_t count = clientVersion < 900 ? message.getU8() : message.getU16();
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t itemId = message.getU16();
        const uint8_t countOrSubType = message.getU8();
        std::string name = message.getString();
        const uint32_t weight = message.getU32();
        const uint32_t buyPrice = price(message.getU32());
        const uint32_t sellPrice = price(message.getU32());
        const ItemPtr item = Item::create(itemId);
        item->setCountOrSubType(countOrSubType);
        item->updatePatterns();
        offers.emplace_back(item, std::move(name), weight, buyPrice, sellPrice);
    }
    g_game.processOpenNpcTrade(offers);
}

void ProtocolGame::parsePlayerGoods(InputMessage& message)
{
    const uint16_t clientVersion = g_game.getClientVersion();
    uint64_t money = 0;
    if (clientVersion >= 1281) {
        // The bank and the carried gold; no sum wraps round to a small balance.
        if (const LocalPlayerPtr player = localPlayer())
            money = saturatingSum(player->getResourceBalance(Bsq::RESOURCE_BANK_BALANCE), player->getResourceBalance(Bsq::RESOURCE_GOLD_EQUIPPED));
    } else {
        money = on(Bsq::GameGoodsMoneyU64) ? message.getU64() : message.getU32();
    }

    std::vector<Game::PlayerGood> goods;
    const uint16_t count = clientVersion >= 1334 ? message.getU16() : message.getU8();
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t itemId = message.getU16();
        const uint16_t amount = on(Bsq::GameDoubleShopSellAmount) ? message.getU16() : message.getU8();
        goods.emplace_back(Item::create(itemId), amount);
    }
    g_game.processPlayerGoods(money, goods);
}

void ProtocolGame::parseCloseNpcTrade(InputMessage&) { g_game.processCloseNpcTrade(); }

std::pair<std::string, std::vector<ItemPtr>> ProtocolGame::readTradeOffer(InputMessage& message)
{
    std::string name = g_game.formatCreatureName(message.getString());
    std::vector<ItemPtr> items;
    for (uint8_t count = message.getU8(); count > 0; --count)
        items.push_back(getItem(message, 0));
    return { std::move(name), std::move(items) };
}

void ProtocolGame::parseOwnTrade(InputMessage& message)
{
    const auto [name, items] = readTradeOffer(message);
    g_game.processOwnTrade(name, items);
}

void ProtocolGame::parseCounterTrade(InputMessage& message)
{
    const auto [name, items] = readTradeOffer(message);
    g_game.processCounterTrade(name, items);
}

void ProtocolGame::parseCloseTrade(InputMessage&) { g_game.processCloseTrade(); }
