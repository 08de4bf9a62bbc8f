#pragma once

#include <string>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>
#include <absl/container/inlined_vector.h>

#include <framework/core/rect.h>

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
    // Ties the edge to this very sibling, whatever its id (ids may repeat).
    void addAnchorTo(const UIWidgetPtr& anchoredWidget, Fw::AnchorEdge anchoredEdge, const UIWidgetPtr& hookedWidget, Fw::AnchorEdge hookedEdge);
    void removeAnchors(const UIWidgetPtr& anchoredWidget);
    bool hasAnchors(const UIWidgetPtr& anchoredWidget) const;
    void centerIn(const UIWidgetPtr& anchoredWidget, const std::string& hookedWidgetId);
    void fill(const UIWidgetPtr& anchoredWidget, const std::string& hookedWidgetId);
    UIAnchorGroupPtr getAnchorGroup(const UIWidgetPtr& anchoredWidget) const;

    void addWidget(const UIWidgetPtr& widget) override;
    void removeWidget(const UIWidgetPtr& widget) override;
    void childRectChanged(const UIWidgetPtr& child) override;
    void childIdChanged(const UIWidgetPtr& child, const UIWidgetPtr& previousHolder) override;
    bool childMarginsChanged(const UIWidgetPtr& child) override;

    // Empties the child's anchors and hands back the old ones, so that the
    // caller can state its new ones and then report them with anchorsReplaced.
    std::vector<UIAnchorPtr> takeAnchors(const UIWidgetPtr& child);
    // Marks the child changed when its anchors differ from the previous ones
    // and, when asked, places it: the pass then places only what changed (the
    // child, siblings tied to what moved, the line before it), not every child.
    // The same anchors, margins and rectangle leave it unqueued, unless it was
    // queued before its anchors were taken.
    void anchorsReplaced(const UIWidgetPtr& child, const std::vector<UIAnchorPtr>& previous, bool place);
    // Places the changed children and what depends on them; the whole pass
    // when something else asked for one since the last.
    void updateChanged();

    bool isUIAnchorLayout() const override { return true; }

protected:
    // Ties one edge of the child with an anchor of the caller's kind; an
    // anchor of the same edge is replaced.
    void setAnchor(const UIWidgetPtr& anchoredWidget, const UIAnchorPtr& anchor);

    bool internalUpdate() override;
    // Places one child, after the siblings its anchors hook; true when its rectangle changed.
    virtual bool updateWidget(const UIWidgetPtr& widget, const UIAnchorGroupPtr& group, UIWidgetPtr first);

private:
    bool isPendingInPass(const UIAnchorGroup& group) const;
    void placed(UIWidget& widget, UIAnchorGroup& group, const Rect& startRect, bool moved, const absl::InlinedVector<const UIWidget*, 4>& hooks);
    void queue(const UIWidget& widget);
    // Marks changed the children whose last placement read the widget.
    void markDependentsChanged(const UIWidget& widget);
    // The siblings tied to the widget (when it moved) and the boxes before it
    // whose line rules read it.
    void queueDependents(const UIWidget& widget, bool moved);
    bool hasVerticalCentreAnchor(const UIWidget& widget) const;
    void placeQueued();
    void anchorAdded(const UIWidgetPtr& anchoredWidget);

    absl::flat_hash_map<UIWidgetPtr, UIAnchorGroupPtr> m_anchorsGroups;
    // For each sibling, the children whose last placement read it.
    absl::flat_hash_map<const UIWidget*, absl::InlinedVector<UIWidget*, 2>> m_dependents;
    // Children changed since the last pass: new anchors, or moved from outside.
    absl::flat_hash_set<UIWidgetPtr> m_changed;
    // Children changed in what their siblings' placements read (margins):
    // what depends on them is placed again even where they stay in place.
    absl::flat_hash_set<UIWidgetPtr> m_readChanged;
    // Children with an anchor whose sibling was missing at their last placement.
    absl::flat_hash_set<UIWidget*> m_unresolved;
    // The children the running pass has still to place, smallest index first.
    std::vector<std::pair<int32_t, UIWidget*>> m_queue;
    uint32_t m_pass{ 0 };
    bool m_partialPass{ false };
    bool m_unsettled{ false };
    // The children a pass walks, kept between passes so that a pass of a
    // parent with many children allocates nothing (a pass never re-enters).
    std::vector<UIWidgetPtr> m_passChildren;
};
