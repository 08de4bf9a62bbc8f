#include "uianchorlayout.h"

#include <utility>
#include <vector>

#include <absl/container/inlined_vector.h>

#include <framework/stdext/logger.h>

#include "uianchor.h"
#include "uianchorgroup.h"
#include "uianchormarkup.h"
#include "uiwidget.h"

UIAnchorLayout::UIAnchorLayout(UIWidgetPtr parentWidget) : UILayout(std::move(parentWidget)) {}

UIAnchorLayout::~UIAnchorLayout() = default;

void UIAnchorLayout::addAnchor(const UIWidgetPtr& anchoredWidget, Fw::AnchorEdge anchoredEdge, const std::string& hookedWidgetId, Fw::AnchorEdge hookedEdge)
{
    if (!anchoredWidget)
        return;
    UIAnchorGroupPtr& group = m_anchorsGroups[anchoredWidget];
    if (!group)
        group = std::make_shared<UIAnchorGroup>();
    if (group->addAnchor(anchoredEdge, hookedWidgetId, hookedEdge))
        update();
}

void UIAnchorLayout::removeAnchors(const UIWidgetPtr& anchoredWidget)
{
    if (m_anchorsGroups.erase(anchoredWidget) > 0)
        update();
}

bool UIAnchorLayout::hasAnchors(const UIWidgetPtr& anchoredWidget) const { return m_anchorsGroups.contains(anchoredWidget); }

UIAnchorGroupPtr UIAnchorLayout::getAnchorGroup(const UIWidgetPtr& anchoredWidget) const
{
    const auto it = m_anchorsGroups.find(anchoredWidget);
    return it == m_anchorsGroups.end() ? nullptr : it->second;
}

void UIAnchorLayout::centerIn(const UIWidgetPtr& anchoredWidget, const std::string& hookedWidgetId)
{
    addAnchor(anchoredWidget, Fw::AnchorHorizontalCenter, hookedWidgetId, Fw::AnchorHorizontalCenter);
    addAnchor(anchoredWidget, Fw::AnchorVerticalCenter, hookedWidgetId, Fw::AnchorVerticalCenter);
}

void UIAnchorLayout::fill(const UIWidgetPtr& anchoredWidget, const std::string& hookedWidgetId)
{
    addAnchor(anchoredWidget, Fw::AnchorLeft, hookedWidgetId, Fw::AnchorLeft);
    addAnchor(anchoredWidget, Fw::AnchorRight, hookedWidgetId, Fw::AnchorRight);
    addAnchor(anchoredWidget, Fw::AnchorTop, hookedWidgetId, Fw::AnchorTop);
    addAnchor(anchoredWidget, Fw::AnchorBottom, hookedWidgetId, Fw::AnchorBottom);
}

bool UIAnchorLayout::internalUpdate()
{
    if (!m_parentWidget)
        return false;
    for (auto& [widget, group] : m_anchorsGroups)
        group->setUpdated(false);

    // Children order keeps the pass deterministic; every group belongs to a child.
    bool changed = false;
    const UIWidgetList& children = m_parentWidget->getChildren();
    m_passChildren.assign(children.begin(), children.end());
    for (const UIWidgetPtr& child : m_passChildren) {
        const auto it = m_anchorsGroups.find(child);
        if (it != m_anchorsGroups.end() && !it->second->isUpdated())
            changed = updateWidget(child, it->second, nullptr) || changed;
    }
    m_passChildren.clear();
    return changed;
}

namespace
{
    // One child being placed: the anchors done so far and the rectangle they gave.
    struct Placement
    {
        UIWidgetPtr widget;
        UIAnchorGroupPtr group;
        size_t nextAnchor{ 0 };
        Rect rect;
        bool horizontalPlaced{ false };
        bool verticalPlaced{ false };
        // Widgets of markup documents follow the line-flow rules.
        bool markup{ false };
        UIAnchorMarkup::Line line;
    };

    Placement startPlacement(const UIWidgetPtr& widget, const UIAnchorGroupPtr& group, const UIAnchorLayout& layout)
    {
        Placement placement;
        placement.widget = widget;
        placement.group = group;
        placement.rect = widget->getRect();
        if (widget->isOnHtml()) {
            placement.markup = true;
            placement.line = UIAnchorMarkup::computeLine(*widget, layout);
        }
        return placement;
    }

    // The margin of the anchored edge; for the horizontal and vertical centre
    // the difference of the two margins.
    int plainMargin(const UIWidget& w, Fw::AnchorEdge edge)
    {
        switch (edge) {
            case Fw::AnchorLeft: return w.getMarginLeft();
            case Fw::AnchorRight: return w.getMarginRight();
            case Fw::AnchorTop: return w.getMarginTop();
            case Fw::AnchorBottom: return w.getMarginBottom();
            case Fw::AnchorHorizontalCenter: return w.getMarginLeft() - w.getMarginRight();
            case Fw::AnchorVerticalCenter: return w.getMarginTop() - w.getMarginBottom();
            case Fw::AnchorNone: return 0;
        }
        return 0;
    }

    void placeEdge(Placement& p, Fw::AnchorEdge edge, int point, int margin)
    {
        Rect& r = p.rect;
        switch (edge) {
            case Fw::AnchorLeft: {
                const int x = point + margin;
                if (!p.horizontalPlaced) {
                    r.moveTo(x, r.top());
                    p.horizontalPlaced = true;
                } else
                    r.setLeft(x);
                break;
            }
            case Fw::AnchorRight: {
                const int x = point - margin;
                if (!p.horizontalPlaced) {
                    r.moveTo(x - (r.right() - r.left()), r.top());
                    p.horizontalPlaced = true;
                } else
                    r.setRight(x);
                break;
            }
            case Fw::AnchorHorizontalCenter:
                r.moveTo(point - (r.right() - r.left()) / 2 + margin, r.top());
                p.horizontalPlaced = true;
                break;
            case Fw::AnchorTop: {
                const int y = point + margin;
                if (!p.verticalPlaced) {
                    r.moveTo(r.left(), y);
                    p.verticalPlaced = true;
                } else
                    r.setTop(y);
                break;
            }
            case Fw::AnchorBottom: {
                const int y = point - margin;
                if (!p.verticalPlaced) {
                    r.moveTo(r.left(), y - (r.bottom() - r.top()));
                    p.verticalPlaced = true;
                } else
                    r.setBottom(y);
                break;
            }
            case Fw::AnchorVerticalCenter:
                r.moveTo(r.left(), point - (r.bottom() - r.top()) / 2 + margin);
                p.verticalPlaced = true;
                break;
            case Fw::AnchorNone:
                break;
        }
    }
}

bool UIAnchorLayout::updateWidget(const UIWidgetPtr& widget, const UIAnchorGroupPtr& group, UIWidgetPtr)
{
    const UIWidgetPtr parent = m_parentWidget;
    if (!parent)
        return false;

    // Siblings that must be placed first are pushed on an explicit stack, so a
    // chain of any length is placed without deep recursion. A widget met again
    // while it is being placed closes a cycle: it is reported once and its
    // current rectangle is used.
    absl::InlinedVector<Placement, 4> stack;
    // Whatever throws out of a placement leaves no group marked as being placed.
    struct ClearMarks
    {
        absl::InlinedVector<Placement, 4>& stack;
        ~ClearMarks()
        {
            for (const Placement& p : stack)
                p.group->setPlacing(false);
        }
    } clearMarks{ stack };
    stack.push_back(startPlacement(widget, group, *this));
    group->setPlacing(true);
    bool changed = false;

    while (!stack.empty()) {
        Placement& top = stack.back();
        const auto& anchors = top.group->getAnchors();
        bool descended = false;
        while (top.nextAnchor < anchors.size()) {
            const UIAnchorPtr& anchor = anchors[top.nextAnchor];
            if (anchor->getHookedEdge() == Fw::AnchorNone) {
                ++top.nextAnchor;
                continue;
            }
            const Fw::AnchorEdge edge = anchor->getAnchoredEdge();
            // An absolute box's offsets count from its containing block.
            const UIWidgetPtr reference =
                top.markup && UIAnchorMarkup::usesContainingBlock(*top.widget, edge) ? UIAnchorMarkup::containingBlock(*top.widget) : parent;
            const UIWidgetPtr hooked = anchor->getHookedWidget(top.widget, reference);
            // A widget tied to itself (its own id, or a sibling's id that it
            // took over) has no fixed point: each pass would move it by its own
            // size. The tie is reported and skipped.
            if (hooked == top.widget) {
                g_logger.error("Child '{}' of parent widget '{}' is anchored to itself, please fix this", hooked->getId(), parent->getId());
                ++top.nextAnchor;
                continue;
            }
            if (!hooked) {
                ++top.nextAnchor;
                continue;
            }
            if (hooked != parent) {
                const auto it = m_anchorsGroups.find(hooked);
                if (it != m_anchorsGroups.end() && !it->second->isUpdated()) {
                    if (it->second->isPlacing()) {
                        g_logger.error("Child '{}' of parent widget '{}' is recursively anchored to itself, please fix this", hooked->getId(), parent->getId());
                        // Reported once: the rest of this pass takes its rectangle as it is.
                        it->second->setUpdated(true);
                    } else {
                        it->second->setPlacing(true);
                        stack.push_back(startPlacement(hooked, it->second, *this));
                        descended = true;
                        break;
                    }
                }
            }
            const int point = anchor->getHookedPoint(hooked, reference);
            const bool horizontal = edge == Fw::AnchorLeft || edge == Fw::AnchorRight || edge == Fw::AnchorHorizontalCenter;
            if (top.markup && top.line.autoCentre && hooked == reference && horizontal) {
                top.rect.moveTo(UIAnchorMarkup::autoCentredLeft(*top.widget, *reference, top.rect.right() - top.rect.left()), top.rect.top());
                top.horizontalPlaced = true;
            } else {
                const int margin = top.markup ? UIAnchorMarkup::edgeMargin(*top.widget, *hooked, hooked == reference, edge, anchor->getHookedEdge(), top.line)
                                              : plainMargin(*top.widget, edge);
                placeEdge(top, edge, point, margin);
            }
            ++top.nextAnchor;
        }
        if (descended)
            continue;

        Placement done = std::move(stack.back());
        stack.pop_back();
        done.group->setPlacing(false);
        done.group->setUpdated(true);
        const bool moved = done.widget->setRect(done.rect);
        if (stack.empty())
            changed = moved;
        else if (moved)
            changed = true;
    }
    return changed;
}
