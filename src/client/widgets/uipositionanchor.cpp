#include "uipositionanchor.h"

#include "uiminimap.h"

UIPositionAnchor::UIPositionAnchor(Fw::AnchorEdge anchoredEdge, const Position& hookedPosition, Fw::AnchorEdge hookedEdge) :
    UIAnchor(anchoredEdge, {}, hookedEdge), m_hookedPosition(hookedPosition)
{
}

UIPositionAnchor::~UIPositionAnchor() = default;

UIWidgetPtr UIPositionAnchor::getHookedWidget(const UIWidgetPtr&, const UIWidgetPtr& parentWidget) const { return parentWidget; }

int UIPositionAnchor::getHookedPoint(const UIWidgetPtr& hookedWidget, const UIWidgetPtr&) const
{
    const auto* minimap = dynamic_cast<const UIMinimap*>(hookedWidget.get());
    if (!minimap)
        return 0;
    const Rect rect = minimap->getTileRect(m_hookedPosition);
    if (!rect.isValid())
        return 0;
    switch (getHookedEdge()) {
        case Fw::AnchorTop: return rect.top();
        case Fw::AnchorBottom: return rect.bottom();
        case Fw::AnchorLeft: return rect.left();
        case Fw::AnchorRight: return rect.right();
        case Fw::AnchorVerticalCenter: return rect.top() + (rect.bottom() - rect.top()) / 2;
        case Fw::AnchorHorizontalCenter: return rect.left() + (rect.right() - rect.left()) / 2;
        default: return 0;
    }
}
