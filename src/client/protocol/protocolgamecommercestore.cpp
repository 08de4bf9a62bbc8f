// The store's messages: coin balances, the category tree, offer pages,
// descriptions, the transaction history, purchase results and errors.
#include "protocolgame.h"

#include <optional>
#include <vector>

#include <client/game/records/storerecords.h>
#include <client/game/session/game.h>

#include "commercereading.h"
#include "storecategorytree.h"

using commerce::on;

namespace
{
    // The coin balances are resource types 90 to 93.
    constexpr uint8_t FirstCoinResource = 90;
    // From this version pages carry sub-offers, coin types and the home page.
    constexpr uint16_t OfferPagesVersion = 1291;
    // A sub-offer in this state is on sale for a while.
    constexpr uint8_t TimedOfferState = 2;

    std::vector<std::string> readStrings(InputMessage& message, size_t count)
    {
        std::vector<std::string> texts;
        for (size_t i = 0; i < count; ++i)
            texts.push_back(message.getString());
        return texts;
    }

    StoreOffer readOfferBefore1291(InputMessage& message)
    {
        const uint16_t clientVersion = g_game.getClientVersion();
        StoreOffer offer;
        offer.id = message.getU32();
        offer.name = message.getString();
        offer.description = message.getString();
        offer.price = message.getU32();
        offer.state = message.getU8();
        if (offer.state == TimedOfferState && on(Bsq::GameStoreCategoryStates) && clientVersion >= 1097) {
            offer.stateNewUntil = message.getU32();
            offer.basePrice = message.getU32();
        }
        offer.disabled = message.getU8() == 1;
        if (on(Bsq::GameStoreCategoryStates) && offer.disabled)
            offer.reasonIdDisable = message.getString();
        const auto icons = readStrings(message, message.getU8());
        if (!icons.empty())
            offer.icon = icons.back();
        for (uint16_t count = message.getU16(); count > 0; --count) {
            StoreSubOffer subOffer;
            subOffer.name = message.getString();
            subOffer.description = message.getString();
            subOffer.icons = readStrings(message, message.getU8());
            subOffer.parent = message.getString();
            offer.subOffers.push_back(std::move(subOffer));
        }
        return offer;
    }

    StoreSubOffer readSubOffer(InputMessage& message)
    {
        StoreSubOffer subOffer;
        subOffer.id = message.getU32();
        subOffer.count = message.getU16();
        subOffer.price = message.getU32();
        subOffer.coinType = message.getU8();
        subOffer.disabled = message.getU8() == 1;
        if (subOffer.disabled) {
            const bool reasonIds = g_game.getClientVersion() >= 1300;
            for (uint8_t count = message.getU8(); count > 0; --count) {
                if (reasonIds)
                    subOffer.reasonIdDisable = message.getU16();
                else
                    message.getString();
            }
        }
        subOffer.state = message.getU8();
        if (subOffer.state == TimedOfferState) {
            subOffer.validUntil = message.getU32();
            subOffer.basePrice = message.getU32();
        }
        return subOffer;
    }

    StoreOffer readOffer(InputMessage& message)
    {
        StoreOffer offer;
        offer.name = message.getString();
        for (uint8_t count = message.getU8(); count > 0; --count)
            offer.subOffers.push_back(readSubOffer(message));
        offer.type = message.getU8();
        switch (offer.type) {
            case IconOffer: offer.icon = message.getString(); break;
            case MountOffer: offer.mountId = message.getU16(); break;
            case ItemOffer: offer.itemId = message.getU16(); break;
            case OutfitOffer: offer.outfitId = message.getU16(); break;
            case OutfitsBySexOffer:
                offer.sex = message.getU8();
                offer.maleOutfitId = message.getU16();
                offer.femaleOutfitId = message.getU16();
                break;
            default: break;
        }
        if (offer.type == OutfitOffer || offer.type == OutfitsBySexOffer) {
            offer.outfitHead = message.getU8();
            offer.outfitBody = message.getU8();
            offer.outfitLegs = message.getU8();
            offer.outfitFeet = message.getU8();
        }
        offer.tryOnType = message.getU8();
        if (g_game.getClientVersion() > 1310)
            offer.collection = message.getU16();
        else
            message.getString();
        offer.popularityScore = message.getU16();
        offer.stateNewUntil = message.getU32();
        offer.configurable = message.getU8() == 1;
        offer.productsCapacity = message.getU16();
        for (uint16_t i = 0; i < offer.productsCapacity; ++i) {
            message.getString();
            message.getU8();
            message.getU16();
        }
        return offer;
    }

    StoreHomeOffer readHomeOffer(InputMessage& message)
    {
        StoreHomeOffer offer;
        offer.name = message.getString();
        offer.unknownByte = message.getU8();
        offer.id = message.getU32();
        offer.unknownU16 = message.getU16();
        offer.price = message.getU32();
        offer.coinType = message.getU8();
        if (message.getU8() == 1) {
            if (g_game.getClientVersion() >= 1300)
                offer.disabledReasonIndex = message.getU16();
            else
                message.getString();
        }
        offer.unknownByte2 = message.getU8();
        offer.type = message.getU8();
        switch (offer.type) {
            case IconOffer: offer.icon = message.getString(); break;
            case MountOffer: offer.mountClientId = message.getU16(); break;
            case ItemOffer: offer.itemType = message.getU16(); break;
            case OutfitOffer:
                offer.sexId = message.getU16();
                offer.lookHead = message.getU8();
                offer.lookBody = message.getU8();
                offer.lookLegs = message.getU8();
                offer.lookFeet = message.getU8();
                break;
            default: break;
        }
        offer.tryOnType = message.getU8();
        offer.collection = message.getU16();
        offer.popularityScore = message.getU16();
        offer.stateNewUntil = message.getU32();
        offer.userConfiguration = message.getU8();
        offer.productsCapacity = message.getU16();
        return offer;
    }

    StoreBanner readBanner(InputMessage& message)
    {
        StoreBanner banner;
        banner.image = message.getString();
        banner.bannerType = message.getU8();
        banner.offerId = message.getU32();
        banner.unknownByte1 = message.getU8();
        banner.unknownByte2 = message.getU8();
        return banner;
    }

    // The balance's flag and coins; none when the flag says no balance follows.
    std::optional<std::vector<Game::ResourceBalance>> readCoinBalance(InputMessage& message)
    {
        if (message.getU8() == 0)
            return std::nullopt;
        std::vector<Game::ResourceBalance> balances;
        balances.emplace_back(FirstCoinResource, message.getU32());
        balances.emplace_back(FirstCoinResource + 1, message.getU32());
        if (g_game.getClientVersion() >= 1281)
            balances.emplace_back(FirstCoinResource + 2, message.getU32());
        if (on(Bsq::GameExtraFields))
            balances.emplace_back(FirstCoinResource + 3, message.getU32());
        return balances;
    }
}

void ProtocolGame::parseCoinBalance(InputMessage& message)
{
    if (const auto balances = readCoinBalance(message))
        g_game.processCoinBalance(*balances);
}

void ProtocolGame::parseStoreError(InputMessage& message)
{
    const uint8_t errorType = message.getU8();
    const auto text = message.getString();
    g_game.processStoreError(text, errorType);
}

void ProtocolGame::parseStoreOfferDescription(InputMessage& message)
{
    const uint32_t offerId = message.getU32();
    const auto description = message.getString();
    g_game.processStoreOfferDescription(offerId, description);
}

void ProtocolGame::parseCoinBalanceUpdating(InputMessage& message)
{
    if (g_game.getClientVersion() < OfferPagesVersion) {
        message.getU8();
        return;
    }
    if (message.getU8() == 0)
        return;
    commerce::skip(message, 2);
    const uint32_t coins = message.getU32();
    const uint32_t transferableCoins = message.getU32();
    message.getU32();
    if (on(Bsq::GameExtraFields))
        message.getU32();
    g_game.processStoreCoins(coins, transferableCoins);
}

void ProtocolGame::parseStoreCategories(InputMessage& message)
{
    const uint16_t clientVersion = g_game.getClientVersion();
    // Up to 1100 the coin balance leads the list; it is taken with the list, once both are read.
    std::optional<std::vector<Game::ResourceBalance>> balances;
    if (clientVersion <= 1100)
        balances = readCoinBalance(message);

    std::vector<StoreCategory> categories;
    for (uint16_t count = message.getU16(); count > 0; --count) {
        StoreCategory category;
        category.name = message.getString();
        if (clientVersion < OfferPagesVersion)
            message.getString();
        if (on(Bsq::GameStoreCategoryStates))
            category.state = message.getU8();
        category.icons = readStrings(message, message.getU8());
        category.parent = message.getString();
        categories.push_back(std::move(category));
    }
    if (clientVersion >= 1332)
        commerce::skip(message, 2);

    if (balances)
        g_game.processCoinBalance(*balances);
    const size_t read = categories.size();
    auto arranged = arrangeStoreCategories(std::move(categories));
    if (!arranged) {
        g_logger.error("ProtocolGame::parseStoreCategories: {} categories repeat their top-level names past {} entries; the list is dropped", read,
                       MaxArrangedCategories);
        return;
    }
    g_game.processStoreCategories(*arranged);
}

void ProtocolGame::parseStoreOffers(InputMessage& message)
{
    StoreOffersPage page;
    page.categoryName = message.getString();
    if (g_game.getClientVersion() < OfferPagesVersion) {
        for (uint16_t count = message.getU16(); count > 0; --count)
            page.offers.push_back(readOfferBefore1291(message));
        g_game.processStoreProducts(page);
        return;
    }

    page.redirectId = message.getU32();
    message.getU8();
    page.menuFilter = readStrings(message, message.getU8());
    const uint16_t block = message.getU16();
    if (block > message.getUnreadSize())
        throw stdext::exception(fmt::format("ProtocolGame::parseStoreOffers: a block of {} bytes with {} left", block, message.getUnreadSize()));
    message.skipBytes(block);
    if (g_game.getClientVersion() >= 1310)
        page.disableReasons = readStrings(message, message.getU16());

    const uint16_t count = message.getU16();
    if (page.categoryName == "Home") {
        for (uint16_t i = 0; i < count; ++i)
            page.homeOffers.push_back(readHomeOffer(message));
        for (uint8_t banners = message.getU8(); banners > 0; --banners)
            page.banners.push_back(readBanner(message));
        page.bannerDelay = message.getU8();
        g_game.processStoreHome(page);
        return;
    }
    for (uint16_t i = 0; i < count; ++i)
        page.offers.push_back(readOffer(message));
    if (page.categoryName == "Search")
        page.tooManyResults = message.getU8() == 1;
    g_game.processStoreProducts(page);
}

void ProtocolGame::parseStoreTransactionHistory(InputMessage& message)
{
    const uint16_t clientVersion = g_game.getClientVersion();
    // Older servers send other values in the pages' place: the pages are 0.
    uint32_t currentPage = 0;
    uint32_t pageCount = 0;
    if (clientVersion >= 1097) {
        currentPage = message.getU32();
        pageCount = message.getU32();
    } else {
        message.getU16();
        message.getU8();
    }

    std::vector<Game::StoreHistoryEntry> entries;
    for (uint8_t count = message.getU8(); count > 0; --count) {
        if (clientVersion >= OfferPagesVersion)
            message.getU32();
        const uint32_t time = message.getU32();
        const uint8_t kind = message.getU8();
        const auto amount = static_cast<int32_t>(message.getU32());
        const uint8_t coinKind = clientVersion >= OfferPagesVersion ? message.getU8() : 1;
        std::string description = message.getString();
        if (clientVersion >= OfferPagesVersion)
            message.getU8();
        entries.emplace_back(time, kind, amount, coinKind, std::move(description));
    }
    g_game.processStoreTransactionHistory(currentPage, pageCount, entries);
}

void ProtocolGame::parseStoreCompletePurchase(InputMessage& message)
{
    message.getU8();
    const auto text = message.getString();
    if (g_game.getClientVersion() < OfferPagesVersion) {
        const uint32_t coins = message.getU32();
        const uint32_t transferableCoins = message.getU32();
        g_game.processStoreCoins(coins, transferableCoins);
    }
    g_game.processStorePurchase(text);
}
