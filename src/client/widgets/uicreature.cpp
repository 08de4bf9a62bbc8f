#include "uicreature.h"
#include <algorithm>
#include <iterator>

#include <client/game/creature.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/qvml/qvmlnode.h>

Thing* UICreature::shownThing() const { return m_creature.get(); }

void UICreature::setCreature(const CreaturePtr& creature)
{
    m_creature = creature;
    if (creature) {
        m_direction = creature->getDirection();
        m_outfit = creature->getOutfit();
    } else {
        m_outfit = Outfit();
    }
}

void UICreature::setOutfit(const Outfit& outfit)
{
    m_outfit = outfit;
    if (!m_creature)
        m_creature = std::make_shared<Creature>();
    m_creature->setDirection(m_direction);
    m_creature->setOutfit(outfit, true);
    m_creature->setShader(m_shaderName);
}

void UICreature::setCreatureSize(uint8_t size)
{
    m_creatureSize = size;
    setRect(Rect(getRect().topLeft(), Size(size, size)));
}

Bsq::Direction UICreature::getDirection() const { return m_creature ? m_creature->getDirection() : Bsq::InvalidDirection; }

void UICreature::setDirection(Bsq::Direction direction)
{
    m_direction = direction;
    if (m_creature)
        m_creature->setDirection(direction);
}

Outfit UICreature::currentOutfit()
{
    if (!m_creature)
        setOutfit(Outfit());
    return m_creature->getOutfit();
}

bool UICreature::isStyleProperty(std::string_view tag) const
{
    static constexpr std::string_view own[] = { "creature-center", "creature-size", "outfit-body", "outfit-direction", "outfit-feet", "outfit-head", "outfit-id", "outfit-legs" };
    return std::find(std::begin(own), std::end(own), tag) != std::end(own) || UIWidget::isStyleProperty(tag);
}

void UICreature::onStyleApply(const std::string& styleName, const QVMLNodePtr& styleNode)
{
    for (const QVMLNodePtr& node : styleNode->children()) {
        const std::string& tag = node->tag();
        if (tag == "creature-center") {
            setCenter(node->value<bool>());
        } else if (tag == "creature-size") {
            setCreatureSize(static_cast<uint8_t>(node->value<int32_t>()));
        } else if (tag == "outfit-direction") {
            // Reaches the creature with the next outfit.
            m_direction = static_cast<Bsq::Direction>(node->value<int32_t>());
        } else if (tag == "outfit-id" || tag == "outfit-head" || tag == "outfit-body" || tag == "outfit-legs" || tag == "outfit-feet") {
            const auto value = node->value<int32_t>();
            Outfit outfit = currentOutfit();
            if (tag == "outfit-id") {
                outfit.setCategory(1);
                outfit.setId(static_cast<uint16_t>(value));
            } else if (tag == "outfit-head") {
                outfit.setHead(static_cast<uint8_t>(value));
            } else if (tag == "outfit-body") {
                outfit.setBody(static_cast<uint8_t>(value));
            } else if (tag == "outfit-legs") {
                outfit.setLegs(static_cast<uint8_t>(value));
            } else {
                outfit.setFeet(static_cast<uint8_t>(value));
            }
            setOutfit(outfit);
        }
    }
    UIWidget::onStyleApply(styleName, styleNode);
}

void UICreature::drawSelf(DrawPoolType type)
{
    if (type != DrawPoolType::FOREGROUND)
        return;
    UIWidget::drawSelf(type);
    if (!m_creature)
        return;
    if (!(m_creature->getOutfit() == m_outfit))
        m_creature->setOutfit(m_outfit, false);
    // White leaves the creature unmarked; setMarked changes only what differs.
    m_creature->setMarked(getImageColor());
    m_creature->drawOutfit(getPaddingRect(), m_creatureSize, m_centered);
}
