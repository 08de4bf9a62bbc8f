#include "uimapanchorlayout.h"

#include <memory>
#include <utility>

#include "uipositionanchor.h"

UIMapAnchorLayout::UIMapAnchorLayout(UIWidgetPtr parentWidget) : UIAnchorLayout(std::move(parentWidget)) {}

UIMapAnchorLayout::~UIMapAnchorLayout() = default;

void UIMapAnchorLayout::addPositionAnchor(const UIWidgetPtr& widget, Fw::AnchorEdge anchoredEdge, const Position& hookedPosition, Fw::AnchorEdge hookedEdge)
{
    if (!widget)
        return;
    // Places the child at once.
    setAnchor(widget, std::make_shared<UIPositionAnchor>(anchoredEdge, hookedPosition, hookedEdge));
}

void UIMapAnchorLayout::centerInPosition(const UIWidgetPtr& widget, const Position& position)
{
    addPositionAnchor(widget, Fw::AnchorHorizontalCenter, position, Fw::AnchorHorizontalCenter);
    addPositionAnchor(widget, Fw::AnchorVerticalCenter, position, Fw::AnchorVerticalCenter);
}

void UIMapAnchorLayout::fillPosition(const UIWidgetPtr& widget, const Position& position)
{
    addPositionAnchor(widget, Fw::AnchorLeft, position, Fw::AnchorLeft);
    addPositionAnchor(widget, Fw::AnchorRight, position, Fw::AnchorRight);
    addPositionAnchor(widget, Fw::AnchorTop, position, Fw::AnchorTop);
    addPositionAnchor(widget, Fw::AnchorBottom, position, Fw::AnchorBottom);
}
