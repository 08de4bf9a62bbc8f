#pragma once

#include <client/base/position.h>
#include <framework/ui/uianchorlayout.h>

// The minimap's layout: anchors to sibling widgets as usual, and position
// anchors that keep children on map tiles as the camera and zoom change.
class UIMapAnchorLayout : public UIAnchorLayout
{
public:
    explicit UIMapAnchorLayout(UIWidgetPtr parentWidget);
    ~UIMapAnchorLayout() override;

    void addPositionAnchor(const UIWidgetPtr& widget, Fw::AnchorEdge anchoredEdge, const Position& hookedPosition, Fw::AnchorEdge hookedEdge);
    void centerInPosition(const UIWidgetPtr& widget, const Position& position);
    void fillPosition(const UIWidgetPtr& widget, const Position& position);
};
