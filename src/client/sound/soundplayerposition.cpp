#include "soundplayerposition.h"

#include <cmath>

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

double planeDistance(const Position& from, const Position& to)
{
    const double dx = static_cast<double>(to.x) - from.x;
    const double dy = static_cast<double>(to.y) - from.y;
    return std::sqrt(dx * dx + dy * dy);
}
