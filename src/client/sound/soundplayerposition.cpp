#include "soundplayerposition.h"

#include <client/game/game.h>
#include <client/game/localplayer.h>

Position soundPlayerPosition()
{
    const LocalPlayerPtr& player = g_game.getLocalPlayer();
    if (!player)
        return {};
    const auto& preWalks = player->getPreWalks();
    return preWalks.empty() ? player->Thing::getPosition() : preWalks.back();
}
