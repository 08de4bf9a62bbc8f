// The local player's movement requests: single steps, auto-walks, turns and stops.
#include "game.h"

#include <client/game/localplayer.h>
#include <client/game/mapinterface.h>
#include <client/game/session/protocolgameinterface.h>
#include <framework/stdext/logger.h>

ProtocolGameInterface* Game::stepProtocol() const
{
    ProtocolGameInterface* protocol = actionProtocol();
    return protocol && m_localPlayer->getPosition().isValid() ? protocol : nullptr;
}

bool Game::walk(Bsq::Direction direction)
{
    if (!stepProtocol() || direction == Bsq::InvalidDirection)
        return false;
    raise("onWalk", direction);
    forceWalk(direction);
    return true;
}

void Game::forceWalk(Bsq::Direction direction)
{
    ProtocolGameInterface* protocol = stepProtocol();
    if (!protocol)
        return;
    switch (direction) {
        case Bsq::North: protocol->sendWalkNorth(); break;
        case Bsq::East: protocol->sendWalkEast(); break;
        case Bsq::South: protocol->sendWalkSouth(); break;
        case Bsq::West: protocol->sendWalkWest(); break;
        case Bsq::NorthEast: protocol->sendWalkNorthEast(); break;
        case Bsq::SouthEast: protocol->sendWalkSouthEast(); break;
        case Bsq::SouthWest: protocol->sendWalkSouthWest(); break;
        case Bsq::NorthWest: protocol->sendWalkNorthWest(); break;
        default: break;
    }
    raise("onForceWalk", direction);
}

void Game::autoWalk(const std::vector<Bsq::Direction>& directions, const Position& startPosition)
{
    if (!stepProtocol() || directions.empty())
        return;
    if (directions.size() > LocalPlayer::MaxAutoWalkSteps) {
        g_logger.error("Auto walk path too great");
        return;
    }
    // The handlers below may end the session: what they could drop stays here.
    const ProtocolGameInterfacePtr protocol = m_protocolGame;
    const LocalPlayerPtr player = m_localPlayer;
    if (isFollowing())
        cancelFollow();

    const Bsq::Direction first = directions.front();
    const TilePtr tile = g_mapInterface ? g_mapInterface->getTile(startPosition.translatedToDirection(first)) : nullptr;
    if (tile && player->isPreWalking() && player->getLastPreWalk() == startPosition && g_mapInterface->isWalkable(tile, false) && !player->isWalking()
        && player->canWalk(true))
        player->preWalk(first);

    raise("onAutoWalk", player, directions);
    protocol->sendAutoWalk(directions);
}

void Game::turn(Bsq::Direction direction)
{
    ProtocolGameInterface* protocol = actionProtocol();
    if (!protocol)
        return;
    switch (direction) {
        case Bsq::North: protocol->sendTurnNorth(); break;
        case Bsq::East: protocol->sendTurnEast(); break;
        case Bsq::South: protocol->sendTurnSouth(); break;
        case Bsq::West: protocol->sendTurnWest(); break;
        default: break;
    }
}

void Game::stop()
{
    if (!isActionAllowed())
        return;
    const ProtocolGameInterfacePtr protocol = m_protocolGame;
    if (isFollowing())
        cancelFollow();
    protocol->sendStop();
}
