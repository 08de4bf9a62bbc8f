#include "protocolgame.h"

#include <client/game/game.h>

bool ProtocolGame::parseCommerceMessage(uint8_t opcode, InputMessage& message)
{
    switch (opcode) {
        case ServerOpcode::ForgeData: parseForgeData(message); return true;   // the world hands it on from 1281 only
        case ServerOpcode::OpenForge: parseOpenForge(message); return true;   // the world hands it on from 1281 only
        case ServerOpcode::ForgeHistory: parseForgeHistory(message); return true;
        case ServerOpcode::CloseForge: parseCloseForge(message); return true;
        case ServerOpcode::CoinBalance: parseCoinBalance(message); return true;
        case ServerOpcode::StoreError: parseStoreError(message); return true;
        case ServerOpcode::StoreOfferDescription: parseStoreOfferDescription(message); return true;
        case ServerOpcode::ImbuementWindow: parseImbuementWindow(message); return true;
        case ServerOpcode::CloseImbuementWindow: parseCloseImbuementWindow(message); return true;
        case ServerOpcode::CoinBalanceUpdating: parseCoinBalanceUpdating(message); return true;
        case ServerOpcode::MarketEnter: parseMarketEnter(message); return true;
        case ServerOpcode::MarketDetail: parseMarketDetail(message); return true;
        case ServerOpcode::MarketBrowse: parseMarketBrowse(message); return true;
        case ServerOpcode::StoreCategories: parseStoreCategories(message); return true;
        case ServerOpcode::StoreOffers: parseStoreOffers(message); return true;
        case ServerOpcode::StoreTransactionHistory: parseStoreTransactionHistory(message); return true;
        case ServerOpcode::StoreCompletePurchase: parseStoreCompletePurchase(message); return true;
        default: return parseRewardsMessage(opcode, message);
    }
}
