#include "protocolgame.h"

#include <client/game/game.h>

bool ProtocolGame::parseCommerceMessage(uint8_t opcode, InputMessage& message)
{
    switch (opcode) {
        case 134: parseForgeData(message); return true;   // the world hands it on from 1281 only
        case 135: parseOpenForge(message); return true;   // the world hands it on from 1281 only
        case 136: parseForgeHistory(message); return true;
        case 137: parseCloseForge(message); return true;
        case 223: parseCoinBalance(message); return true;
        case 224: parseStoreError(message); return true;
        case 234: parseStoreOfferDescription(message); return true;
        case 235: parseImbuementWindow(message); return true;
        case 236: parseCloseImbuementWindow(message); return true;
        case 242: parseCoinBalanceUpdating(message); return true;
        case 246: parseMarketEnter(message); return true;
        case 248: parseMarketDetail(message); return true;
        case 249: parseMarketBrowse(message); return true;
        case 251: parseStoreCategories(message); return true;
        case 252: parseStoreOffers(message); return true;
        case 253: parseStoreTransactionHistory(message); return true;
        case 254: parseStoreCompletePurchase(message); return true;
        default: return parseRewardsMessage(opcode, message);
    }
}
