#include "uianchorgroup.h"

#include <algorithm>
#include <memory>

#include "uianchor.h"

bool UIAnchorGroup::addAnchor(Fw::AnchorEdge anchoredEdge, const std::string& hookedWidgetId, Fw::AnchorEdge hookedEdge)
{
    for (const UIAnchorPtr& anchor : m_anchors) {
        if (anchor->getAnchoredEdge() != anchoredEdge)
            continue;
        if (anchor->getHookedWidgetId() == hookedWidgetId && anchor->getHookedEdge() == hookedEdge)
            return false;
        anchor->setHook(hookedWidgetId, hookedEdge);
        return true;
    }
    if (hookedWidgetId == "none")
        return false;
    m_anchors.push_back(std::make_shared<UIAnchor>(anchoredEdge, hookedWidgetId, hookedEdge));
    return true;
}

void UIAnchorGroup::setAnchor(const UIAnchorPtr& anchor)
{
    const auto same = std::find_if(m_anchors.begin(), m_anchors.end(), [&](const UIAnchorPtr& a) { return a->getAnchoredEdge() == anchor->getAnchoredEdge(); });
    if (same != m_anchors.end())
        *same = anchor;
    else
        m_anchors.push_back(anchor);
}

bool UIAnchorGroup::sameAnchors(const std::vector<UIAnchorPtr>& others) const
{
    return std::equal(m_anchors.begin(), m_anchors.end(), others.begin(), others.end(), [](const UIAnchorPtr& a, const UIAnchorPtr& b) {
        return a->getAnchoredEdge() == b->getAnchoredEdge() && a->getHookedEdge() == b->getHookedEdge() && a->getHookedWidgetId() == b->getHookedWidgetId() &&
               a->getHookedReference() == b->getHookedReference();
    });
}

bool UIAnchorGroup::hooks(const UIWidget* widget) const { return std::find(m_hooks.begin(), m_hooks.end(), widget) != m_hooks.end(); }
