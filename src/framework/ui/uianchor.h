#pragma once

#include <memory>
#include <string>

#include "uideclarations.h"
#include "uidefinitions.h"

// One tie of a child's edge to an edge (or centre line) of its parent or a sibling.
class UIAnchor : public std::enable_shared_from_this<UIAnchor>
{
public:
    UIAnchor(Fw::AnchorEdge anchoredEdge, std::string hookedWidgetId, Fw::AnchorEdge hookedEdge);
    virtual ~UIAnchor();

    Fw::AnchorEdge getAnchoredEdge() const { return m_anchoredEdge; }
    Fw::AnchorEdge getHookedEdge() const { return m_hookedEdge; }
    const std::string& getHookedWidgetId() const { return m_hookedWidgetId; }
    void setHook(std::string hookedWidgetId, Fw::AnchorEdge hookedEdge);
    // Ties to this very sibling instead of the one its id names: ids of
    // documents repeat. The id stays for reading.
    void setHookedReference(const UIWidgetPtr& widget)
    {
        m_hookedReference = widget;
        m_hasHookedReference = widget != nullptr;
    }
    const UIWidget* getHookedReference() const { return m_hookedReference.lock().get(); }

    // "parent", "next", "prev" or a sibling's id, searched in the parent-like widget.
    virtual UIWidgetPtr getHookedWidget(const UIWidgetPtr& widget, const UIWidgetPtr& parentWidget) const;
    // The coordinate of the hooked edge; the parent's padding rectangle less its scroll offset.
    virtual int getHookedPoint(const UIWidgetPtr& hookedWidget, const UIWidgetPtr& parentWidget) const;

private:
    Fw::AnchorEdge m_anchoredEdge;
    Fw::AnchorEdge m_hookedEdge;
    std::string m_hookedWidgetId;
    std::weak_ptr<UIWidget> m_hookedReference;
    bool m_hasHookedReference{ false };
};
