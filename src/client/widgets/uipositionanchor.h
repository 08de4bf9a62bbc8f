#pragma once

#include <client/base/position.h>
#include <framework/ui/uianchor.h>

// Ties a child's edge to an edge of a map tile's rectangle on the minimap
// that is the child's parent, instead of to another widget.
class UIPositionAnchor : public UIAnchor
{
public:
    UIPositionAnchor(Fw::AnchorEdge anchoredEdge, const Position& hookedPosition, Fw::AnchorEdge hookedEdge);
    ~UIPositionAnchor() override;

    const Position& getHookedPosition() const { return m_hookedPosition; }

    // Always the parent: position anchors wait for no sibling.
    UIWidgetPtr getHookedWidget(const UIWidgetPtr& widget, const UIWidgetPtr& parentWidget) const override;
    // A screen coordinate inside the minimap (no scroll offset); 0 when the
    // tile is not shown (another floor, or no area) or the parent is no minimap.
    int getHookedPoint(const UIWidgetPtr& hookedWidget, const UIWidgetPtr& parentWidget) const override;

private:
    Position m_hookedPosition;
};
