#include "sessionmodellink.h"

#include "client.h"
#include "game.h"

void SessionModelLink::sendTyping(bool typing) { m_game.sendTyping(typing); }

void SessionModelLink::autoWalk(const std::vector<Bsq::Direction>& directions, const Position& startPosition)
{
    m_game.autoWalk(directions, startPosition);
}

void SessionModelLink::stop() { m_game.stop(); }

void SessionModelLink::forgetTarget(const CreaturePtr& creature)
{
    if (m_game.getAttackingCreature() == creature)
        m_game.setAttackingCreature(nullptr);
    else if (m_game.getFollowingCreature() == creature)
        m_game.setFollowingCreature(nullptr);
}

const absl::flat_hash_map<int32_t, ContainerPtr>& SessionModelLink::getContainers() { return m_game.getContainers(); }

ContainerPtr SessionModelLink::getContainer(int32_t id) { return m_game.getContainer(id); }

float SessionModelLink::getEffectAlpha(int source) { return g_client.getEffectAlpha(source); }

float SessionModelLink::getMissileAlpha() { return g_client.getMissileAlpha(); }

UIWidgetPtr SessionModelLink::getMapWidget() { return g_client.getMapWidget(); }
