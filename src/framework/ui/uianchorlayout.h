#pragma once

#include <string>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "uilayout.h"
#include "uidefinitions.h"

// Places each child from the ties of its edges to its parent and siblings;
// a child tied to a sibling is placed after it.
class UIAnchorLayout : public UILayout
{
public:
    explicit UIAnchorLayout(UIWidgetPtr parentWidget);
    ~UIAnchorLayout() override;

    void addAnchor(const UIWidgetPtr& anchoredWidget, Fw::AnchorEdge anchoredEdge, const std::string& hookedWidgetId, Fw::AnchorEdge hookedEdge);
    void removeAnchors(const UIWidgetPtr& anchoredWidget);
    bool hasAnchors(const UIWidgetPtr& anchoredWidget) const;
    void centerIn(const UIWidgetPtr& anchoredWidget, const std::string& hookedWidgetId);
    void fill(const UIWidgetPtr& anchoredWidget, const std::string& hookedWidgetId);
    UIAnchorGroupPtr getAnchorGroup(const UIWidgetPtr& anchoredWidget) const;

    void addWidget(const UIWidgetPtr&) override { update(); }
    void removeWidget(const UIWidgetPtr& widget) override { removeAnchors(widget); }

    bool isUIAnchorLayout() const override { return true; }

protected:
    bool internalUpdate() override;
    // Places one child, after the siblings its anchors hook; true when its rectangle changed.
    virtual bool updateWidget(const UIWidgetPtr& widget, const UIAnchorGroupPtr& group, UIWidgetPtr first);

private:
    absl::flat_hash_map<UIWidgetPtr, UIAnchorGroupPtr> m_anchorsGroups;
    // The children a pass walks, kept between passes so that a pass of a
    // parent with many children allocates nothing (a pass never re-enters).
    std::vector<UIWidgetPtr> m_passChildren;
};
