#include "player.h"

#include <utility>

#include <framework/luaengine/luainterface.h>

void Player::setVocation(uint8_t vocation)
{
    if (vocation == m_vocation)
        return;
    const uint8_t old = std::exchange(m_vocation, vocation);
    callLuaField("onVocationChange", vocation, old);
}
