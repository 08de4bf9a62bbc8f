// The client messages of the store, coin transfers, transactions and the market.
#include "protocolgame.h"

#include <client/game/session/game.h>
#include <client/protocol/clientmessage.h>

using namespace clientmessage;

namespace
{
    enum StoreRequest : uint8_t
    {
        StoreHome = 0,
        StorePremiumBoost = 1,
        StoreOffers = 2,
        StoreUsefulThings = 3,
        StoreOfferById = 4,
        StoreSearch = 5,
    };

    constexpr uint8_t MarketBrowseWithTier = 3;
    constexpr uint16_t MarketBrowseKindVersion = 1251;
    constexpr uint16_t WideTransactionPageVersion = 1097;

    OutputMessagePtr startStoreRequest(StoreRequest request)
    {
        auto message = start(Bsq::ClientOpcode::RequestStoreHome); // every store request shares it
        message->addU8(request);
        return message;
    }
}

void ProtocolGame::sendOpenStore(uint8_t serviceType, const std::string& category)
{
    const bool withFields = hasFeature(Bsq::GameIngameStore);
    if (withFields && !textsFit("sendOpenStore", { category }))
        return;
    auto message = start(ClientOpcode::OpenStore);
    if (withFields) {
        message->addU8(serviceType);
        message->addString(category);
    }
    send(message);
}

void ProtocolGame::sendRequestStoreHome() { send(startStoreRequest(StoreHome)); }

void ProtocolGame::sendRequestStorePremiumBoost()
{
    auto message = startStoreRequest(StorePremiumBoost);
    message->addU8(1);
    send(message);
}

void ProtocolGame::sendRequestStoreOffers(const std::string& category, const std::string& subCategory, uint8_t sortOrder, uint8_t serviceType)
{
    if (!textsFit("sendRequestStoreOffers", { category, subCategory }))
        return;
    auto message = startStoreRequest(StoreOffers);
    message->addString(category);
    message->addString(subCategory);
    message->addU8(sortOrder);
    message->addU8(serviceType);
    send(message);
}

void ProtocolGame::sendRequestUsefulThings(uint8_t offerId)
{
    auto message = startStoreRequest(StoreUsefulThings);
    message->addU8(offerId);
    send(message);
}

void ProtocolGame::sendRequestStoreOfferById(uint32_t offerId, uint8_t sortOrder, uint8_t serviceType)
{
    auto message = startStoreRequest(StoreOfferById);
    message->addU32(offerId);
    message->addU8(sortOrder);
    message->addU8(serviceType);
    send(message);
}

void ProtocolGame::sendRequestStoreSearch(const std::string& searchText, uint8_t sortOrder, uint8_t serviceType)
{
    if (!textsFit("sendRequestStoreSearch", { searchText }))
        return;
    auto message = startStoreRequest(StoreSearch);
    message->addString(searchText);
    message->addU8(sortOrder);
    message->addU8(serviceType);
    send(message);
}

void ProtocolGame::sendBuyStoreOffer(uint32_t offerId, uint8_t offerType, const std::string& text, uint8_t value, const std::string& secondText)
{
    if (!textsFit("sendBuyStoreOffer", { text, secondText }))
        return;
    auto message = start(ClientOpcode::BuyStoreOffer);
    message->addU32(offerId);
    message->addU8(offerType);
    switch (offerType) {
        case 1:
        case 2:
        case 4: message->addString(text); break;
        case 3:
            message->addString(text);
            message->addU8(value);
            break;
        case 5:
            message->addString(text);
            message->addU8(value);
            message->addString(secondText);
            break;
        default: break;
    }
    send(message);
}

void ProtocolGame::sendOpenTransactionHistory(uint8_t entriesPerPage)
{
    auto message = start(ClientOpcode::OpenTransactionHistory);
    message->addU8(entriesPerPage);
    send(message);
}

void ProtocolGame::sendRequestTransactionHistory(uint32_t page, uint32_t entriesPerPage)
{
    auto message = start(ClientOpcode::RequestTransactionHistory);
    if (g_game.getClientVersion() >= WideTransactionPageVersion) {
        message->addU32(page);
        message->addU8(static_cast<uint8_t>(entriesPerPage));
    } else {
        message->addU16(static_cast<uint16_t>(page));
        message->addU32(entriesPerPage);
    }
    send(message);
}

void ProtocolGame::sendTransferCoins(const std::string& recipient, uint16_t amount)
{
    if (!textsFit("sendTransferCoins", { recipient }))
        return;
    auto message = start(ClientOpcode::TransferCoins);
    message->addString(recipient);
    message->addU32(amount);
    send(message);
}

void ProtocolGame::sendMarketLeave() { sendOpcode(ClientOpcode::MarketLeave); }

void ProtocolGame::sendMarketBrowse(uint8_t browseKind, uint16_t itemId, uint8_t tier)
{
    auto message = start(ClientOpcode::MarketBrowse);
    if (g_game.getClientVersion() >= MarketBrowseKindVersion) {
        message->addU8(browseKind);
        if (itemId != 0)
            message->addU16(itemId);
        if (browseKind == MarketBrowseWithTier && isClassifiedItem(itemId))
            message->addU8(tier);
    } else {
        message->addU16(itemId);
    }
    send(message);
}

void ProtocolGame::sendMarketCreateOffer(uint8_t offerType, uint16_t itemId, uint8_t tier, uint16_t amount, uint64_t price, uint8_t anonymous)
{
    auto message = start(ClientOpcode::MarketCreateOffer);
    message->addU8(offerType);
    message->addU16(itemId);
    if (isClassifiedItem(itemId))
        message->addU8(tier);
    message->addU16(amount);
    message->addU64(price);
    message->addU8(anonymous);
    send(message);
}

void ProtocolGame::sendMarketCancelOffer(uint32_t timestamp, uint16_t counter)
{
    auto message = start(ClientOpcode::MarketCancelOffer);
    message->addU32(timestamp);
    message->addU16(counter);
    send(message);
}

void ProtocolGame::sendMarketAcceptOffer(uint32_t timestamp, uint16_t counter, uint16_t amount)
{
    auto message = start(ClientOpcode::MarketAcceptOffer);
    message->addU32(timestamp);
    message->addU16(counter);
    message->addU16(amount);
    send(message);
}
