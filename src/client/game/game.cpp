#include "game.h"

#include <client/base/gameconfig.h>
#include <client/game/creature.h>
#include <client/game/initorder.h>
#include <framework/stdext/exception.h>

Game g_game BRISQUEL_INIT_ORDER(InitOrder::Game);

void Game::setProtocolVersion(uint16_t version)
{
    if (version == getProtocolVersion())
        return;
    if (m_online)
        throw stdext::exception("Unable to change protocol version while online");
    if (!g_gameConfig.isVersionSupported(version))
        throw stdext::exception("Protocol version {} not supported", version);
    g_gameFeatures.storeProtocolVersion(version);
    if (m_buildMessageModes)
        m_buildMessageModes(version);
    raise("onProtocolVersionChange", version);
}

void Game::setClientVersion(uint16_t version)
{
    if (version == getClientVersion())
        return;
    if (m_online)
        throw stdext::exception("Unable to change client version while online");
    if (!g_gameConfig.isVersionSupported(version))
        throw stdext::exception("Client version {} not supported", version);
    g_gameFeatures.storeClientVersion(version);
    raise("onClientVersionChange", version);
}

ContainerPtr Game::getContainer(int32_t id) const
{
    const auto it = m_containers.find(id);
    return it != m_containers.end() ? it->second : nullptr;
}

bool Game::isUsingNewSpeedLaw() const
{
    return getFeature(Bsq::GameNewSpeedLaw) && m_speedA != 0 && m_speedB != 0 && m_speedC != 0;
}

void Game::setAttackingCreature(const CreaturePtr& creature)
{
    if (creature == m_attackingCreature)
        return;
    const CreaturePtr old = std::exchange(m_attackingCreature, creature);
    raise("onAttackingCreatureChange", creature, old);
}

void Game::setFollowingCreature(const CreaturePtr& creature)
{
    if (creature == m_followingCreature)
        return;
    const CreaturePtr old = std::exchange(m_followingCreature, creature);
    raise("onFollowingCreatureChange", creature, old);
}
