#include "uiplainthingwidget.h"

#include <client/game/effect.h>
#include <client/game/missile.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/qvml/qvmlnode.h>

#include "thingframe.h"

template<typename Kind>
UIPlainThingWidget<Kind>::UIPlainThingWidget()
{
    setDraggable(true);
}

template<typename Kind>
Thing* UIPlainThingWidget<Kind>::shownThing() const
{
    return m_thing.get();
}

template<typename Kind>
void UIPlainThingWidget<Kind>::setThingId(int32_t id)
{
    if (id == 0) {
        m_thing = nullptr;
        return;
    }
    if (!m_thing)
        m_thing = std::make_shared<Shown>();
    m_thing->setId(static_cast<uint32_t>(id));
    if constexpr (Kind::facesDirection)
        m_thing->setDirection(Bsq::South);
    m_thing->setShader(m_shaderName);
}

template<typename Kind>
int32_t UIPlainThingWidget<Kind>::getThingId() const
{
    return m_thing ? static_cast<int32_t>(m_thing->getId()) : 0;
}

template<typename Kind>
void UIPlainThingWidget<Kind>::setDirection(Bsq::Direction direction)
    requires Kind::facesDirection
{
    if (m_thing)
        m_thing->setDirection(direction);
}

template<typename Kind>
Bsq::Direction UIPlainThingWidget<Kind>::getDirection() const
    requires Kind::facesDirection
{
    return m_thing ? m_thing->getDirection() : Bsq::InvalidDirection;
}

template<typename Kind>
void UIPlainThingWidget<Kind>::drawSelf(DrawPoolType type)
{
    if (type != DrawPoolType::FOREGROUND)
        return;
    thingframe::drawUnder(*this);
    if (m_thingVisible && m_thing)
        thingframe::draw(*m_thing, {}, getPaddingRect());
    thingframe::drawOver(*this);
}

template<typename Kind>
bool UIPlainThingWidget<Kind>::isStyleProperty(std::string_view tag) const
{
    const bool own = tag == Kind::idTag || tag == Kind::visibleTag || tag == "virtual" || (Kind::facesDirection && tag == "direction");
    return own || UIWidget::isStyleProperty(tag);
}

template<typename Kind>
void UIPlainThingWidget<Kind>::onStyleApply(const std::string& styleName, const QVMLNodePtr& styleNode)
{
    for (const QVMLNodePtr& node : styleNode->children()) {
        const std::string& tag = node->tag();
        if (tag == Kind::idTag)
            setThingId(node->value<int32_t>());
        else if (tag == Kind::visibleTag)
            setThingVisible(node->value<bool>());
        else if (tag == "virtual")
            setVirtual(node->value<bool>());
        else if constexpr (Kind::facesDirection) {
            if (tag == "direction")
                setDirection(static_cast<Bsq::Direction>(node->value<int32_t>()));
        }
    }
    UIWidget::onStyleApply(styleName, styleNode);
}

template class UIPlainThingWidget<EffectWidgetKind>;
template class UIPlainThingWidget<MissileWidgetKind>;
