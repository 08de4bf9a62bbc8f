#include "uianchorlayout.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include <absl/container/inlined_vector.h>

#include <framework/stdext/logger.h>

#include "uianchor.h"
#include "uianchorgroup.h"
#include "uianchormarkup.h"
#include "uiflowcache.h"
#include "uilinesummary.h"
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
    if (group->addAnchor(anchoredEdge, hookedWidgetId, hookedEdge)) {
        anchoredWidget->flowInputChanged(false);
        anchorAdded(anchoredWidget);
    }
}

void UIAnchorLayout::addAnchorTo(const UIWidgetPtr& anchoredWidget, Fw::AnchorEdge anchoredEdge, const UIWidgetPtr& hookedWidget, Fw::AnchorEdge hookedEdge)
{
    if (!anchoredWidget || !hookedWidget)
        return;
    UIAnchorGroupPtr& group = m_anchorsGroups[anchoredWidget];
    if (!group)
        group = std::make_shared<UIAnchorGroup>();
    for (const UIAnchorPtr& anchor : group->getAnchors())
        if (anchor->getAnchoredEdge() == anchoredEdge && anchor->getHookedEdge() == hookedEdge && anchor->getHookedReference() == hookedWidget.get())
            return;
    const auto anchor = std::make_shared<UIAnchor>(anchoredEdge, hookedWidget->getId(), hookedEdge);
    anchor->setHookedReference(hookedWidget);
    setAnchor(anchoredWidget, anchor);
}

void UIAnchorLayout::setAnchor(const UIWidgetPtr& anchoredWidget, const UIAnchorPtr& anchor)
{
    if (!anchoredWidget)
        return;
    UIAnchorGroupPtr& group = m_anchorsGroups[anchoredWidget];
    if (!group)
        group = std::make_shared<UIAnchorGroup>();
    group->setAnchor(anchor);
    anchoredWidget->flowInputChanged(false);
    anchorAdded(anchoredWidget);
}

void UIAnchorLayout::anchorAdded(const UIWidgetPtr& anchoredWidget)
{
    // Only the widget and what hangs on it can move: a whole pass for every
    // anchor would make building n anchored siblings cost n² placements.
    if (m_updating || anchoredWidget->getParent() != m_parentWidget) {
        update();
        return;
    }
    m_changed.insert(anchoredWidget);
    updateChanged();
}

void UIAnchorLayout::addWidget(const UIWidgetPtr& widget)
{
    if (!widget || m_updating || widget->isOnHtml() || widget->getParent() != m_parentWidget) {
        update();
        return;
    }
    // A new child moves only its neighbours (their "prev" and "next") and
    // the siblings that looked for its id before it came.
    const UIWidgetList& children = m_parentWidget->getChildren();
    const auto position = static_cast<size_t>(std::max(m_parentWidget->getChildIndex(widget), 1) - 1);
    m_changed.insert(widget);
    if (position > 0 && position <= children.size())
        m_changed.insert(children[position - 1]);
    if (position + 1 < children.size())
        m_changed.insert(children[position + 1]);
    for (UIWidget* waiting : m_unresolved)
        if (const auto it = m_anchorsGroups.find(waiting); it != m_anchorsGroups.end())
            m_changed.insert(it->first);
    m_unresolved.clear();
    updateChanged();
}

void UIAnchorLayout::removeAnchors(const UIWidgetPtr& anchoredWidget)
{
    if (m_anchorsGroups.erase(anchoredWidget) > 0) {
        anchoredWidget->flowInputChanged(false);
        update();
    }
}

void UIAnchorLayout::removeWidget(const UIWidgetPtr& widget)
{
    m_dependents.erase(widget.get());
    m_unresolved.erase(widget.get());
    m_changed.erase(widget);
    m_readChanged.erase(widget);
    removeAnchors(widget);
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
    // A new pass number leaves every group unplaced at once.
    m_pass = m_pass == UINT32_MAX ? 1 : m_pass + 1;
    m_partialPass = false;
    m_wholePassPending = false;
    m_changed.clear();
    m_readChanged.clear();

    // Children order keeps the pass deterministic; every group belongs to a child.
    bool changed = false;
    const UIWidgetList& children = m_parentWidget->getChildren();
    m_passChildren.assign(children.begin(), children.end());
    for (const UIWidgetPtr& child : m_passChildren) {
        const auto it = m_anchorsGroups.find(child);
        if (it != m_anchorsGroups.end() && it->second->getPlacedPass() != m_pass)
            changed = updateWidget(child, it->second, nullptr) || changed;
    }
    m_passChildren.clear();
    return changed;
}

void UIAnchorLayout::childRectChanged(const UIWidgetPtr& child)
{
    if (!child) {
        updateLater();
        return;
    }
    if (m_updating) {
        // The layout's own placements are followed up by the pass itself; a
        // child moved by a callback during a whole pass asks for another.
        if (child->isOnHtml())
            scheduleDeferredUpdate();
        else if (!m_partialPass)
            updateLater();
        return;
    }
    // Moved from outside: the next partial pass places it again (its anchors
    // win over the new rectangle) and what is tied to it, rather than every
    // child. The deferred pass stays, so the layout is whole by the next poll.
    if (child->isOnHtml() || m_updateDisabled == 0)
        m_changed.insert(child);
    scheduleDeferredUpdate();
}

bool UIAnchorLayout::childMarginsChanged(const UIWidgetPtr& child)
{
    if (!child || !m_parentWidget || m_updating || m_updateDisabled > 0 || child->getParent() != m_parentWidget)
        return false;
    // The child's own placement reads its margins, and so do the siblings
    // tied to it and the line rules of the boxes before it.
    m_changed.insert(child);
    m_readChanged.insert(child);
    updateChanged();
    return true;
}

void UIAnchorLayout::markDependentsChanged(const UIWidget& widget)
{
    const auto it = m_dependents.find(&widget);
    if (it == m_dependents.end())
        return;
    for (UIWidget* dependent : it->second)
        if (const auto group = m_anchorsGroups.find(dependent); group != m_anchorsGroups.end())
            m_changed.insert(group->first);
}

void UIAnchorLayout::childIdChanged(const UIWidgetPtr& child, const UIWidgetPtr& previousHolder)
{
    // The line rules of document boxes read their siblings' ids (the centred
    // chains): those keep asking for the whole pass.
    if (!child || !m_parentWidget || m_updating || m_updateDisabled > 0 || child->isOnHtml() || child->getParent() != m_parentWidget) {
        updateLater();
        return;
    }
    // Anchors name siblings by id. What can resolve differently now: the
    // children that read this one (by its old id), those that read the
    // sibling that answered to the new id before, those that found no
    // sibling at all, and the child itself (it may now name itself).
    m_changed.insert(child);
    markDependentsChanged(*child);
    if (previousHolder)
        markDependentsChanged(*previousHolder);
    for (UIWidget* waiting : m_unresolved)
        if (const auto it = m_anchorsGroups.find(waiting); it != m_anchorsGroups.end())
            m_changed.insert(it->first);
    m_unresolved.clear();
    scheduleDeferredUpdate();
}

namespace
{
    std::array<int, 4> marginsOf(const UIWidget& widget)
    {
        return { widget.getMarginTop(), widget.getMarginRight(), widget.getMarginBottom(), widget.getMarginLeft() };
    }
}

std::vector<UIAnchorPtr> UIAnchorLayout::takeAnchors(const UIWidgetPtr& child)
{
    const auto it = m_anchorsGroups.find(child);
    if (it == m_anchorsGroups.end())
        return {};
    std::vector<UIAnchorPtr> previous = it->second->getAnchors();
    it->second->clear();
    it->second->setTaken({ m_changed.contains(child), marginsOf(*child) });
    child->flowInputChanged(false);
    return previous;
}

void UIAnchorLayout::anchorsReplaced(const UIWidgetPtr& child, const std::vector<UIAnchorPtr>& previous, bool place)
{
    const auto it = m_anchorsGroups.find(child);
    const bool differ = it == m_anchorsGroups.end() ? !previous.empty() : !it->second->sameAnchors(previous);
    const bool sameAsTaken = it != m_anchorsGroups.end() && !it->second->getTaken().queued && it->second->getTaken().margins == marginsOf(*child) &&
                             child->getPositionType() != Css::PositionAbsolute;
    if (differ) {
        if (it != m_anchorsGroups.end())
            it->second->setAnchorsChanged();
        m_changed.insert(child);
    } else if (it != m_anchorsGroups.end() && it->second->movedSincePlaced(child->getRect()))
        m_changed.insert(child);
    else if (sameAsTaken)
        // Only stating the same anchors again queued it: it stays where it is.
        m_changed.erase(child);
    if (place)
        updateChanged();
}

void UIAnchorLayout::updateChanged()
{
    if (!m_parentWidget || m_updateDisabled > 0)
        return;
    if (m_updating) {
        updateLater();
        return;
    }
    // Past half of the children the whole pass is the cheaper one: it walks
    // every child.
    if (m_wholePassPending || m_changed.size() * 2 > m_parentWidget->getChildren().size() + 1) {
        update();
        return;
    }
    if (m_changed.empty())
        return;
    const UIWidgetPtr parent = m_parentWidget;
    m_updating = true;
    placeQueued();
    parent->onLayoutUpdate();
    m_updating = false;
}

namespace
{
    bool isInlineBox(const UIWidget& widget) { return widget.getDisplay() == Css::DisplayInline || widget.getDisplay() == Css::DisplayInlineBlock; }

    // Siblings the line rules of an earlier inline box read past.
    bool isSteppedOver(const UIWidget& widget)
    {
        return widget.getPositionType() == Css::PositionAbsolute || widget.getFloat() != 0 || !widget.isVisible();
    }

    constexpr auto ByIndex = [](const std::pair<int32_t, UIWidget*>& a, const std::pair<int32_t, UIWidget*>& b) { return a.first > b.first; };
}

bool UIAnchorLayout::isPendingInPass(const UIAnchorGroup& group) const
{
    return group.getPlacedPass() != m_pass && (!m_partialPass || group.getQueuedPass() == m_pass);
}

void UIAnchorLayout::queue(const UIWidget& widget)
{
    const auto it = m_anchorsGroups.find(&widget);
    if (it == m_anchorsGroups.end())
        return;
    // Placed already in this pass, before what it reads moved: the pass does
    // not settle by itself, and a whole one follows.
    if (it->second->getPlacedPass() == m_pass) {
        m_unsettled = m_unsettled || m_partialPass;
        return;
    }
    if (it->second->getQueuedPass() == m_pass)
        return;
    it->second->setQueuedPass(m_pass);
    m_queue.emplace_back(widget.getChildIndex(), it->first.get());
    std::push_heap(m_queue.begin(), m_queue.end(), ByIndex);
}

bool UIAnchorLayout::hasVerticalCentreAnchor(const UIWidget& widget) const
{
    const auto it = m_anchorsGroups.find(&widget);
    if (it == m_anchorsGroups.end())
        return false;
    return std::ranges::any_of(it->second->getAnchors(), [](const UIAnchorPtr& anchor) {
        return anchor->getAnchoredEdge() == Fw::AnchorVerticalCenter && anchor->getHookedEdge() == Fw::AnchorVerticalCenter;
    });
}

// What a change of the widget can move: the siblings whose last placement
// read it, and for markup the inline boxes before it whose line rules measure
// it: the first box of its run while the run's widths still fit the line, and
// the first box of the vertically centred chain that reaches it. The line
// summaries find both at once, so a box added to a long line does not walk it.
void UIAnchorLayout::queueDependents(const UIWidget& widget, bool moved)
{
    if (const auto it = moved ? m_dependents.find(&widget) : m_dependents.end(); it != m_dependents.end()) {
        auto& dependents = it->second;
        // Entries of children that no longer read it go as they are met.
        dependents.erase(std::remove_if(dependents.begin(), dependents.end(),
                                        [&](UIWidget* dependent) {
                                            const auto group = m_anchorsGroups.find(dependent);
                                            return group == m_anchorsGroups.end() || !group->second->hooks(&widget);
                                        }),
                         dependents.end());
        for (UIWidget* dependent : dependents)
            queue(*dependent);
    }
    if (!widget.isOnHtml() || !m_parentWidget)
        return;
    const UIWidgetList& children = m_parentWidget->getChildren();
    const size_t position = UILineSummary::positionOf(children, widget);
    if (position >= children.size())
        return;

    const int64_t content = int64_t{ m_parentWidget->getWidth() } - m_parentWidget->getPaddingLeft() - m_parentWidget->getPaddingRight();
    UILineSummary& summary = m_parentWidget->flowCache().lines();
    if (UIWidget* start = summary.runStartBefore(*m_parentWidget, widget, content))
        queue(*start);
    UIWidget* chainStart = nullptr;
    if (summary.chainStartBefore(*m_parentWidget, widget, *this, chainStart)) {
        // Only an inline box with a top anchor measures its chain.
        if (chainStart && isInlineBox(*chainStart) && UIAnchorMarkup::hasTopAnchor(*chainStart, *this))
            queue(*chainStart);
        return;
    }
    // A later box of the chain has a top anchor too: every box back to the
    // chain's first.
    for (size_t i = position; i-- > 0;) {
        const UIWidget& sibling = *children[i];
        if (isSteppedOver(sibling))
            continue;
        if (!isInlineBox(sibling))
            break;
        queue(sibling);
        if (!hasVerticalCentreAnchor(sibling))
            break;
    }
}

void UIAnchorLayout::placeQueued()
{
    m_pass = m_pass == UINT32_MAX ? 1 : m_pass + 1;
    m_partialPass = true;
    m_unsettled = false;
    m_queue.clear();
    const absl::flat_hash_set<UIWidgetPtr> changed = std::exchange(m_changed, {});
    const absl::flat_hash_set<UIWidgetPtr> readChanged = std::exchange(m_readChanged, {});
    for (const UIWidgetPtr& widget : changed) {
        if (widget->getParent() != m_parentWidget)
            continue;
        if (m_anchorsGroups.contains(widget))
            queue(*widget);
        else
            // Not placed here, but moved: what is tied to it follows.
            queueDependents(*widget, true);
    }
    for (const UIWidgetPtr& widget : readChanged)
        if (widget->getParent() == m_parentWidget)
            queueDependents(*widget, true);
    while (!m_queue.empty()) {
        std::pop_heap(m_queue.begin(), m_queue.end(), ByIndex);
        UIWidget* const widget = m_queue.back().second;
        m_queue.pop_back();
        const auto it = m_anchorsGroups.find(widget);
        if (it == m_anchorsGroups.end() || !isPendingInPass(*it->second))
            continue;
        // Copies: a placement may run callbacks that change the map.
        const UIWidgetPtr child = it->first;
        const UIAnchorGroupPtr group = it->second;
        updateWidget(child, group, nullptr);
    }
    m_partialPass = false;
    if (m_unsettled)
        updateLater();
}

void UIAnchorLayout::placed(UIWidget& widget, UIAnchorGroup& group, const Rect& startRect, bool moved, const absl::InlinedVector<const UIWidget*, 4>& hooks)
{
    group.setPlacedPass(m_pass);
    const bool rectChanged = moved || group.movedSincePlaced(startRect);
    const bool anchorsChanged = group.takeAnchorsChanged();
    group.setPlacedRect(widget.getRect());
    if (group.getHooks() != hooks) {
        for (const UIWidget* hooked : hooks)
            if (!group.hooks(hooked)) {
                auto& dependents = m_dependents[hooked];
                if (std::find(dependents.begin(), dependents.end(), &widget) == dependents.end())
                    dependents.push_back(&widget);
            }
        group.setHooks(hooks);
    }
    // Siblings tied to the widget read only its rectangle; new anchors that
    // leave it in place change only the line rules of the boxes before it.
    if (m_partialPass && (rectChanged || anchorsChanged))
        queueDependents(widget, rectChanged);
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
        Rect startRect;
        absl::InlinedVector<const UIWidget*, 4> hooks;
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
        placement.startRect = placement.rect;
        if (widget->isOnHtml()) {
            placement.markup = true;
            placement.line = UIAnchorMarkup::computeLine(*widget, *group, layout);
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
                // Placed again when a child comes that may be the one it looks for.
                m_unresolved.insert(top.widget.get());
                ++top.nextAnchor;
                continue;
            }
            if (hooked != parent) {
                if (hooked != reference && std::find(top.hooks.begin(), top.hooks.end(), hooked.get()) == top.hooks.end())
                    top.hooks.push_back(hooked.get());
                const auto it = m_anchorsGroups.find(hooked);
                if (it != m_anchorsGroups.end() && isPendingInPass(*it->second)) {
                    if (it->second->isPlacing()) {
                        g_logger.error("Child '{}' of parent widget '{}' is recursively anchored to itself, please fix this", hooked->getId(), parent->getId());
                        // Reported once: the rest of this pass takes its rectangle as it is.
                        it->second->setPlacedPass(m_pass);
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
        const bool moved = done.widget->setRect(done.rect);
        placed(*done.widget, *done.group, done.startRect, moved, done.hooks);
        if (stack.empty())
            changed = moved;
        else if (moved)
            changed = true;
    }
    return changed;
}
