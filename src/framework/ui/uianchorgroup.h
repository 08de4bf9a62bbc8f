#pragma once

#include <string>
#include <vector>

#include "uideclarations.h"
#include "uidefinitions.h"

// The anchors of one child, at most one per anchored edge, in the order added.
class UIAnchorGroup
{
public:
    // True when the group changed: a new anchor, or an edge tied elsewhere.
    bool addAnchor(Fw::AnchorEdge anchoredEdge, const std::string& hookedWidgetId, Fw::AnchorEdge hookedEdge);
    void setAnchor(const UIAnchorPtr& anchor);
    void clear() { m_anchors.clear(); }

    const std::vector<UIAnchorPtr>& getAnchors() const { return m_anchors; }
    bool isUpdated() const { return m_updated; }
    void setUpdated(bool updated) { m_updated = updated; }
    // Set while the layout pass places the child's dependencies: meeting it
    // again then closes a cycle.
    bool isPlacing() const { return m_placing; }
    void setPlacing(bool placing) { m_placing = placing; }

private:
    std::vector<UIAnchorPtr> m_anchors;
    bool m_updated{ false };
    bool m_placing{ false };
};
