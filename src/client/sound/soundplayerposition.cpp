#include "soundplayerposition.h"

#include <client/game/localplayer.h>
#include <client/game/session/game.h>

Position soundPlayerPosition()
{
    const LocalPlayerPtr& player = g_game.getLocalPlayer();
    if (!player)
        return {};
    const auto& preWalks = player->getPreWalks();
    return preWalks.empty() ? player->Thing::getPosition() : preWalks.back();
}
