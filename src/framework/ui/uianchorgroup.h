#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <absl/container/inlined_vector.h>

#include <framework/core/rect.h>

#include "uideclarations.h"
#include "uidefinitions.h"

// The anchors of one child, at most one per anchored edge, in the order added,
// and what the layout's passes remember of the child between them.
class UIAnchorGroup
{
public:
    // True when the group changed: a new anchor, or an edge tied elsewhere.
    bool addAnchor(Fw::AnchorEdge anchoredEdge, const std::string& hookedWidgetId, Fw::AnchorEdge hookedEdge);
    void setAnchor(const UIAnchorPtr& anchor);
    void clear() { m_anchors.clear(); }
    // Whether both lists tie the same edges to the same targets, in the same order.
    bool sameAnchors(const std::vector<UIAnchorPtr>& others) const;

    const std::vector<UIAnchorPtr>& getAnchors() const { return m_anchors; }

    // The pass a group was last placed in and queued for (passes are numbered
    // by the layout, so starting a pass resets every group at once).
    uint32_t getPlacedPass() const { return m_placedPass; }
    void setPlacedPass(uint32_t pass) { m_placedPass = pass; }
    uint32_t getQueuedPass() const { return m_queuedPass; }
    void setQueuedPass(uint32_t pass) { m_queuedPass = pass; }
    // Set while the layout pass places the child's dependencies: meeting it
    // again then closes a cycle.
    bool isPlacing() const { return m_placing; }
    void setPlacing(bool placing) { m_placing = placing; }

    // The rectangle the last placement gave, to tell a move made elsewhere.
    bool movedSincePlaced(const Rect& rect) const { return !m_hasPlacedRect || rect != m_placedRect; }
    void setPlacedRect(const Rect& rect)
    {
        m_placedRect = rect;
        m_hasPlacedRect = true;
    }
    // What the child was when its anchors were taken to be stated again:
    // queued for placing or not, and its margins. Stating the same anchors
    // with the same margins queues it for nothing.
    struct Taken
    {
        bool queued{ false };
        std::array<int, 4> margins{};
    };
    const Taken& getTaken() const { return m_taken; }
    void setTaken(const Taken& taken) { m_taken = taken; }
    // The anchors were replaced by different ones since the last placement.
    bool takeAnchorsChanged() { return std::exchange(m_anchorsChanged, false); }
    void setAnchorsChanged() { m_anchorsChanged = true; }

    // The siblings the last placement read (compared only, never followed).
    using Hooks = absl::InlinedVector<const UIWidget*, 4>;
    const Hooks& getHooks() const { return m_hooks; }
    void setHooks(const Hooks& hooks) { m_hooks = hooks; }
    bool hooks(const UIWidget* widget) const;

private:
    std::vector<UIAnchorPtr> m_anchors;
    Hooks m_hooks;
    Rect m_placedRect;
    uint32_t m_placedPass{ 0 };
    uint32_t m_queuedPass{ 0 };
    bool m_placing{ false };
    bool m_hasPlacedRect{ false };
    bool m_anchorsChanged{ false };
    Taken m_taken;
};
