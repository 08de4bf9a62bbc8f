#include "uimissile.h"
#include <algorithm>
#include <iterator>

#include <client/game/missile.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/qvml/qvmlnode.h>

#include "thingframe.h"

UIMissile::UIMissile() { setDraggable(true); }

void UIMissile::setShader(const std::string& name)
{
    m_shaderName = name;
    if (m_missile)
        m_missile->setShader(name);
}

bool UIMissile::hasShader() const { return m_missile && m_missile->hasShader(); }

void UIMissile::setMissileId(int32_t id)
{
    if (id == 0) {
        m_missile = nullptr;
        return;
    }
    if (!m_missile)
        m_missile = std::make_shared<Missile>();
    m_missile->setId(static_cast<uint32_t>(id));
    m_missile->setDirection(Bsq::South);
    m_missile->setShader(m_shaderName);
}

int32_t UIMissile::getMissileId() const { return m_missile ? static_cast<int32_t>(m_missile->getId()) : 0; }

void UIMissile::drawSelf(DrawPoolType type)
{
    if (type != DrawPoolType::FOREGROUND)
        return;
    thingframe::drawUnder(*this);
    if (m_missileVisible && m_missile)
        thingframe::draw(*m_missile, {}, getPaddingRect());
    thingframe::drawOver(*this);
}

bool UIMissile::isStyleProperty(std::string_view tag) const
{
    static constexpr std::string_view own[] = { "direction", "missile-id", "missile-visible", "virtual" };
    return std::find(std::begin(own), std::end(own), tag) != std::end(own) || UIWidget::isStyleProperty(tag);
}

void UIMissile::onStyleApply(const std::string& styleName, const QVMLNodePtr& styleNode)
{
    for (const QVMLNodePtr& node : styleNode->children()) {
        const std::string& tag = node->tag();
        if (tag == "missile-id")
            setMissileId(node->value<int32_t>());
        else if (tag == "missile-visible")
            setMissileVisible(node->value<bool>());
        else if (tag == "virtual")
            setVirtual(node->value<bool>());
        else if (tag == "direction")
            setDirection(static_cast<Bsq::Direction>(node->value<int32_t>()));
    }
    UIWidget::onStyleApply(styleName, styleNode);
}

void UIMissile::setDirection(Bsq::Direction direction)
{
    if (m_missile)
        m_missile->setDirection(direction);
}

Bsq::Direction UIMissile::getDirection() const { return m_missile ? m_missile->getDirection() : Bsq::InvalidDirection; }
