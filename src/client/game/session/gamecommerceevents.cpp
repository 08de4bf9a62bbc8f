// The game's handlers of where coins and goods change hands: the store, the
// market, the imbuement window and the forge.
#include "game.h"

#include <client/game/item.h>
#include <client/game/localplayer.h>
#include <client/game/records/imbuementrecords.h>
#include <client/game/records/luaforgerecords.h>
#include <client/game/records/luaimbuementrecords.h>
#include <client/game/records/luastorerecords.h>
#include <client/game/records/marketrecords.h>

void Game::processCoinBalance(const std::vector<ResourceBalance>& balances)
{
    // The player outlives the events its balances raise.
    const LocalPlayerPtr player = m_localPlayer;
    if (!player)
        return;
    for (const auto& [type, value] : balances)
        player->setResourceBalance(type, value);
}

void Game::processStoreError(const std::string& message, uint8_t errorType) { raise("onParseStoreError", message, errorType); }

void Game::processStoreOfferDescription(uint32_t offerId, const std::string& description) { raise("onParseStoreOfferDescriptions", offerId, description); }

void Game::processStoreCoins(uint32_t coins, uint32_t transferableCoins) { raise("onParseStoreGetCoin", coins, transferableCoins); }

void Game::processStoreCategories(const std::vector<StoreCategory>& categories) { raise("onParseStoreGetCategories", categories); }

void Game::processStoreHome(const StoreOffersPage& page) { raise("onParseStoreCreateHome", page); }

void Game::processStoreProducts(const StoreOffersPage& page) { raise("onParseStoreCreateProducts", page); }

void Game::processStoreTransactionHistory(uint32_t currentPage, uint32_t pageCount, const std::vector<StoreHistoryEntry>& entries)
{
    raise("onParseStoreGetHistory", currentPage, pageCount, entries);
}

void Game::processStorePurchase(const std::string& message) { raise("onParseStoreGetPurchaseStatus", message); }

void Game::processMarketEnter(const std::vector<std::vector<uint16_t>>& items, uint8_t offers) { raise("onMarketEnter", items, offers, -1, -1); }

void Game::processMarketEnter(const std::vector<std::vector<uint16_t>>& items, uint8_t offers, uint64_t balance, uint8_t vocation)
{
    raise("onMarketEnter", items, offers, balance, vocation);
}

void Game::processMarketDetail(uint16_t itemId, const std::map<int32_t, std::string>& descriptions, const MarketStatistics& purchases,
                               const MarketStatistics& sales, uint8_t tier)
{
    raise("onMarketDetail", itemId, descriptions, purchases, sales, tier);
}

void Game::processMarketReadOffer(const MarketOffer& offer)
{
    raise("onMarketReadOffer", offer.action, offer.amount, offer.counter, offer.itemId, offer.playerName, offer.price, offer.state, offer.timestamp,
          offer.request, offer.tier);
}

void Game::processMarketBrowse(const std::vector<MarketOffer>& offers)
{
    std::vector<std::vector<uint64_t>> lines;
    std::vector<std::string> names;
    lines.reserve(offers.size());
    names.reserve(offers.size());
    for (const MarketOffer& offer : offers) {
        lines.push_back({ offer.action, offer.amount, offer.counter, offer.itemId, offer.price, offer.state, offer.timestamp, offer.request, offer.tier });
        names.push_back(offer.playerName);
    }
    raise("onMarketBrowse", lines, names);
}

void Game::processOpenImbuementWindow(uint16_t itemId, uint32_t value) { raise("onOpenImbuementWindow", itemId, value); }

void Game::processImbuementItem(uint16_t itemId, uint8_t tier, uint8_t slotCount, const ImbuementSlots& slots, const std::vector<Imbuement>& imbuements,
                                const std::vector<ItemPtr>& neededItems)
{
    raise("onImbuementItem", itemId, tier, slotCount, slots, imbuements, neededItems);
}

void Game::processImbuementScroll(const std::vector<Imbuement>& imbuements, const std::vector<ItemPtr>& neededItems)
{
    raise("onImbuementScroll", imbuements, neededItems);
}

void Game::processCloseImbuementWindow() { raise("onCloseImbuementWindow"); }

void Game::processForgeData(const ForgeConfig& config) { raise("forgeData", config); }

void Game::processOpenForge(const ForgeOpenData& data) { raise("onOpenForge", data); }

void Game::processForgeHistory(uint16_t page, uint16_t lastPage, uint8_t count, const std::vector<ForgeHistoryEntry>& entries)
{
    raise("onBrowseForgeHistory", page, lastPage, count, entries);
}

void Game::processCloseForge() { raise("onCloseForgeCloseWindows"); }

void Game::processForgeResult(const ForgeResult& result) { raise("forgeResultData", result); }
