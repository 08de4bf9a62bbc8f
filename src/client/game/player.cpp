#include "player.h"

#include <utility>

void Player::setVocation(uint8_t vocation)
{
    if (vocation == m_vocation)
        return;
    const uint8_t old = std::exchange(m_vocation, vocation);
    callLuaField("onVocationChange", vocation, old);
}
