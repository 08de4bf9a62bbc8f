// The game's handlers of what the player hears and deals in with others:
// the NPC chat window, exiva options, trackers and the item counts.
#include "game.h"

#include <client/game/item.h>
#include <client/game/localplayer.h>
#include <client/game/records/luatraderecords.h>
#include <client/game/records/traderecords.h>

void Game::processNpcChatWindow(const NpcChatWindow& window) { raise("onNpcChatWindow", window); }

void Game::processExivaOptions(const std::array<bool, 6>& flags, const std::array<std::vector<std::string>, 4>& lists)
{
    raise("onReceiveExivaOptions", flags[0], flags[1], flags[2], flags[3], flags[4], flags[5], lists[0], lists[1], lists[2], lists[3]);
}

void Game::processKillTracker(const std::string& name, const Outfit& outfit, const std::vector<ItemPtr>& items) { raise("onKillTracker", name, outfit, items); }

void Game::processItemInfo(const std::vector<ItemInfoEntry>& items) { raise("onItemInfo", items); }

void Game::processPlayerInventory(InventoryCounts counts)
{
    // The player outlives its event, even when a handler ends the session.
    const LocalPlayerPtr player = m_localPlayer;
    if (!player)
        return;
    player->setItemCounts(std::move(counts));
    raise("updateInventoryItems");
}
