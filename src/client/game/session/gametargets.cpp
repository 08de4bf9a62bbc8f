// The attack and follow targets the player chooses, and their request numbers.
#include "game.h"

#include <client/game/creature.h>
#include <client/game/localplayer.h>
#include <client/game/session/protocolgameinterface.h>

namespace
{
    // From this version a target request carries the target's id, before it a running number.
    constexpr uint16_t TargetIdSeqVersion = 963;

    bool isActive(const CreaturePtr& target) { return target && !target->isRemoved(); }
}

bool Game::isAttacking() const { return isActive(m_attackingCreature); }
bool Game::isFollowing() const { return isActive(m_followingCreature); }

uint32_t Game::nextTargetSeq(const CreaturePtr& creature)
{
    if (getProtocolVersion() >= TargetIdSeqVersion) {
        if (creature)
            m_seq = creature->getId();
    } else {
        ++m_seq;
    }
    return m_seq;
}

void Game::attack(CreaturePtr creature)
{
    if (!isActionAllowed() || (creature && creature == m_localPlayer))
        return;
    // The handlers below may end the session: what they could drop stays here.
    const ProtocolGameInterfacePtr protocol = m_protocolGame;
    const LocalPlayerPtr player = m_localPlayer;
    if (creature && creature == m_attackingCreature)
        creature = nullptr;
    if (creature && isFollowing())
        cancelFollow();
    setAttackingCreature(creature);
    player->stopAutoWalk();
    const uint32_t seq = nextTargetSeq(creature);
    protocol->sendAttack(creature ? creature->getId() : 0, seq);
}

void Game::follow(CreaturePtr creature)
{
    if (!isActionAllowed() || (creature && creature == m_localPlayer))
        return;
    const ProtocolGameInterfacePtr protocol = m_protocolGame;
    const LocalPlayerPtr player = m_localPlayer;
    if (creature && creature == m_followingCreature)
        creature = nullptr;
    if (creature && isAttacking())
        cancelAttack();
    setFollowingCreature(creature);
    player->stopAutoWalk();
    const uint32_t seq = nextTargetSeq(creature);
    protocol->sendFollow(creature ? creature->getId() : 0, seq);
}

void Game::cancelAttackAndFollow()
{
    if (!isActionAllowed())
        return;
    const ProtocolGameInterfacePtr protocol = m_protocolGame;
    const LocalPlayerPtr player = m_localPlayer;
    if (isFollowing())
        setFollowingCreature(nullptr);
    if (isAttacking())
        setAttackingCreature(nullptr);
    player->stopAutoWalk();
    protocol->sendCancelAttackAndFollow();
    raise("onCancelAttackAndFollow");
}
