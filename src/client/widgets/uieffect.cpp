#include "uieffect.h"
#include <algorithm>
#include <iterator>

#include <client/game/effect.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/qvml/qvmlnode.h>

#include "thingframe.h"

UIEffect::UIEffect() { setDraggable(true); }

void UIEffect::setShader(const std::string& name)
{
    m_shaderName = name;
    if (m_effect)
        m_effect->setShader(name);
}

bool UIEffect::hasShader() const { return m_effect && m_effect->hasShader(); }

void UIEffect::setEffectId(int32_t id)
{
    if (id == 0) {
        m_effect = nullptr;
        return;
    }
    if (!m_effect)
        m_effect = std::make_shared<Effect>();
    m_effect->setId(static_cast<uint32_t>(id));
    m_effect->setShader(m_shaderName);
}

int32_t UIEffect::getEffectId() const { return m_effect ? static_cast<int32_t>(m_effect->getId()) : 0; }

void UIEffect::drawSelf(DrawPoolType type)
{
    if (type != DrawPoolType::FOREGROUND)
        return;
    thingframe::drawUnder(*this);
    if (m_effectVisible && m_effect)
        thingframe::draw(*m_effect, {}, getPaddingRect());
    thingframe::drawOver(*this);
}

bool UIEffect::isStyleProperty(std::string_view tag) const
{
    static constexpr std::string_view own[] = { "effect-id", "effect-visible", "virtual" };
    return std::find(std::begin(own), std::end(own), tag) != std::end(own) || UIWidget::isStyleProperty(tag);
}

void UIEffect::onStyleApply(const std::string& styleName, const QVMLNodePtr& styleNode)
{
    for (const QVMLNodePtr& node : styleNode->children()) {
        const std::string& tag = node->tag();
        if (tag == "effect-id")
            setEffectId(node->value<int32_t>());
        else if (tag == "effect-visible")
            setEffectVisible(node->value<bool>());
        else if (tag == "virtual")
            setVirtual(node->value<bool>());
    }
    UIWidget::onStyleApply(styleName, styleNode);
}
