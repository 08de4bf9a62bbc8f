#include "uianchor.h"

#include <utility>

#include "uiwidget.h"

UIAnchor::UIAnchor(Fw::AnchorEdge anchoredEdge, std::string hookedWidgetId, Fw::AnchorEdge hookedEdge) :
    m_anchoredEdge(anchoredEdge), m_hookedEdge(hookedEdge), m_hookedWidgetId(std::move(hookedWidgetId))
{
}

UIAnchor::~UIAnchor() = default;

void UIAnchor::setHook(std::string hookedWidgetId, Fw::AnchorEdge hookedEdge)
{
    m_hookedWidgetId = std::move(hookedWidgetId);
    m_hookedEdge = hookedEdge;
    m_hookedReference.reset();
    m_hasHookedReference = false;
}

UIWidgetPtr UIAnchor::getHookedWidget(const UIWidgetPtr& widget, const UIWidgetPtr& parentWidget) const
{
    if (!parentWidget)
        return nullptr;
    if (m_hasHookedReference) {
        UIWidgetPtr hooked = m_hookedReference.lock();
        return hooked && hooked->getParent() == parentWidget ? hooked : nullptr;
    }
    if (m_hookedWidgetId == "parent")
        return parentWidget;
    if (m_hookedWidgetId == "next")
        return parentWidget->getChildAfter(widget);
    if (m_hookedWidgetId == "prev")
        return parentWidget->getChildBefore(widget);
    return parentWidget->getChildById(m_hookedWidgetId);
}

int UIAnchor::getHookedPoint(const UIWidgetPtr& hookedWidget, const UIWidgetPtr& parentWidget) const
{
    const bool isParent = hookedWidget == parentWidget;
    const Rect rect = isParent ? parentWidget->getPaddingRect() : hookedWidget->getRect();
    int point = 0;
    switch (m_hookedEdge) {
        case Fw::AnchorTop: point = rect.top(); break;
        case Fw::AnchorBottom: point = rect.bottom(); break;
        case Fw::AnchorLeft: point = rect.left(); break;
        case Fw::AnchorRight: point = rect.right(); break;
        case Fw::AnchorVerticalCenter: point = rect.top() + (rect.bottom() - rect.top()) / 2; break;
        case Fw::AnchorHorizontalCenter: point = rect.left() + (rect.right() - rect.left()) / 2; break;
        case Fw::AnchorNone: return 0;
    }
    if (isParent) {
        const Point& offset = parentWidget->getVirtualOffset();
        point -= Fw::isVerticalAnchor(m_hookedEdge) ? offset.y : offset.x;
    }
    return point;
}
