// Questions about a widget's geometry and searches of its subtree. The deep
// searches walk with explicit stacks, so a tree of any depth is searched
// without deep native recursion.

#include "uiwidget.h"

#include <cmath>
#include <limits>

#include "uianchor.h"
#include "uianchorgroup.h"
#include "uianchorlayout.h"
#include "uimanager.h"

namespace
{
    enum class Visit
    {
        Skip,     // neither entered nor reported
        Report,   // reported without searching its children
        Enter     // its children first, then itself
    };

    // Walks the subtree below `root` so that each child is reported after its
    // own descendants; children run last to first when `topMostFirst`.
    // `report` answers true to end the walk.
    template<typename Choose, typename Report>
    void walkPostOrder(const UIWidget& root, bool topMostFirst, Choose choose, Report report)
    {
        struct Frame
        {
            const UIWidget* widget;
            size_t visited;
        };
        std::vector<Frame> stack{ { &root, 0 } };
        // Pointers into the children lists, which the walk does not change:
        // a move of the mouse walks the whole tree, and copies of the shared
        // pointers would cost two atomic counts for every widget.
        std::vector<const UIWidgetPtr*> entered;
        while (!stack.empty()) {
            Frame& top = stack.back();
            const UIWidgetList& children = top.widget->getChildren();
            if (top.visited == children.size()) {
                stack.pop_back();
                if (!entered.empty() && !stack.empty()) {
                    const UIWidgetPtr& child = *entered.back();
                    entered.pop_back();
                    if (report(child))
                        return;
                }
                continue;
            }
            const size_t at = topMostFirst ? children.size() - 1 - top.visited : top.visited;
            ++top.visited;
            const UIWidgetPtr& child = children[at];
            switch (choose(*child)) {
                case Visit::Skip:
                    break;
                case Visit::Report:
                    if (report(child))
                        return;
                    break;
                case Visit::Enter:
                    entered.push_back(&child);
                    stack.push_back({ child.get(), 0 });
                    break;
            }
        }
    }

    // Visits `root` and then its subtree, each widget before its children and
    // children first to last. `visit` answers true to end the walk.
    template<typename Visitor>
    void walkPreOrder(const UIWidget& root, Visitor visit)
    {
        std::vector<const UIWidget*> stack{ &root };
        while (!stack.empty()) {
            const UIWidget* widget = stack.back();
            stack.pop_back();
            if (visit(*widget))
                return;
            const UIWidgetList& children = widget->getChildren();
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                stack.push_back(it->get());
        }
    }

    bool clipsOut(const UIWidget& widget, const Point& point) { return widget.isClipping() && !widget.getPaddingRect().contains(point); }

    // What a search by position makes of a child: hidden ones are passed over,
    // and one that clips the point out is tested without its children.
    auto choosePointed(const Point& point)
    {
        return [&point](const UIWidget& child) {
            if (!child.isExplicitlyVisible())
                return Visit::Skip;
            return clipsOut(child, point) ? Visit::Report : Visit::Enter;
        };
    }

    // The same for searches of the rectangles themselves: a subtree whose
    // bounds miss the point holds no widget that contains it.
    auto chooseHolding(const Point& point)
    {
        return [&point](const UIWidget& child) {
            if (!child.isExplicitlyVisible() || !child.getSubtreeBounds().contains(point))
                return Visit::Skip;
            return clipsOut(child, point) ? Visit::Report : Visit::Enter;
        };
    }

    // Every widget the walk reports that `keep` takes, in the walk's order.
    template<typename Choose, typename Keep>
    UIWidgetList collectPostOrder(const UIWidget& root, bool topMostFirst, Choose choose, Keep keep)
    {
        UIWidgetList result;
        walkPostOrder(root, topMostFirst, choose, [&](const UIWidgetPtr& child) {
            if (keep(*child))
                result.push_back(child);
            return false;
        });
        return result;
    }

    bool keepAll(const UIWidget&) { return true; }

    // The widgets below `root` that hold the point as `holds` tells, deepest and
    // top-most first; a point that `root` clips out finds none.
    template<typename Choose, typename Holds>
    UIWidgetList collectPointed(const UIWidget& root, const Point& point, Choose choose, Holds holds)
    {
        return clipsOut(root, point) ? UIWidgetList() : collectPostOrder(root, true, choose, holds);
    }

    // What a search by state makes of a child: only the ones in the state, and their children.
    auto chooseInState(int32_t state)
    {
        return [state](const UIWidget& child) { return child.hasState(state) ? Visit::Enter : Visit::Skip; };
    }
}

Rect UIWidget::getPaddingRect() const
{
    return Rect::fromEdges(m_rect.left() + m_padding.left, m_rect.top() + m_padding.top, m_rect.right() - m_padding.right, m_rect.bottom() - m_padding.bottom);
}

Rect UIWidget::getMarginRect() const
{
    return Rect::fromEdges(m_rect.left() - m_margin.left, m_rect.top() - m_margin.top, m_rect.right() + m_margin.right, m_rect.bottom() + m_margin.bottom);
}

Rect UIWidget::getChildrenRect() const
{
    Rect box;
    for (const UIWidgetPtr& child : m_children) {
        if (!child->isExplicitlyVisible() || !child->getRect().isValid())
            continue;
        box = box.isValid() ? box.united(child->getMarginRect()) : child->getMarginRect();
    }
    const Rect padding = getPaddingRect();
    if (!box.isValid())
        return padding;
    if (box.width() < padding.width())
        box.setRight(box.left() + padding.width() - 1);
    if (box.height() < padding.height())
        box.setBottom(box.top() + padding.height() - 1);
    return box;
}

bool UIWidget::isChildLocked(const UIWidgetPtr& child) const
{
    return std::find(m_lockedChildren.begin(), m_lockedChildren.end(), child) != m_lockedChildren.end();
}

UIWidgetPtr UIWidget::getRootParent()
{
    UIWidgetPtr widget = selfPtr();
    while (widget->m_parent)
        widget = widget->m_parent;
    return widget;
}

UIWidgetPtr UIWidget::getChildAfter(const UIWidgetPtr& relativeChild) const
{
    // A widget that is not a child of this one has no neighbour here.
    const ptrdiff_t position = childPosition(relativeChild);
    if (position < 0 || static_cast<size_t>(position + 1) >= m_children.size())
        return nullptr;
    return m_children[static_cast<size_t>(position + 1)];
}

UIWidgetPtr UIWidget::getChildBefore(const UIWidgetPtr& relativeChild) const
{
    const ptrdiff_t position = childPosition(relativeChild);
    if (position <= 0)
        return nullptr;
    return m_children[static_cast<size_t>(position - 1)];
}

UIWidgetPtr UIWidget::getChildByIndex(int32_t index) const
{
    const auto count = static_cast<int32_t>(m_children.size());
    const int32_t position = index > 0 ? index - 1 : count + index;
    if (index == 0 || position < 0 || position >= count)
        return nullptr;
    return m_children[static_cast<size_t>(position)];
}

UIWidgetPtr UIWidget::getChildById(std::string_view childId) const
{
    const auto it = m_childrenById.find(absl::string_view(childId.data(), childId.size()));
    return it == m_childrenById.end() ? nullptr : it->second;
}

UIWidgetPtr UIWidget::getHoveredChild() const
{
    const UIWidgetPtr hovered = g_ui.getHoveredWidget();
    return hovered ? getChildById(hovered->getId()) : nullptr;
}

UIAnchorLayoutPtr UIWidget::getAnchoredLayout() const
{
    if (!m_parent || !m_parent->m_layout || !m_parent->m_layout->isUIAnchorLayout())
        return nullptr;
    return std::static_pointer_cast<UIAnchorLayout>(m_parent->m_layout);
}

bool UIWidget::isAnchored() const
{
    const UIAnchorLayoutPtr layout = getAnchoredLayout();
    return layout && layout->hasAnchors(selfConst());
}

std::vector<Fw::AnchorEdge> UIWidget::getAnchors() const
{
    std::vector<Fw::AnchorEdge> edges;
    const UIAnchorLayoutPtr layout = getAnchoredLayout();
    if (!layout)
        return edges;
    const UIWidgetPtr self = selfConst();
    if (const UIAnchorGroupPtr group = layout->getAnchorGroup(self))
        for (const UIAnchorPtr& anchor : group->getAnchors())
            edges.push_back(anchor->getAnchoredEdge());
    return edges;
}

Fw::AnchorEdge UIWidget::getAnchorType(Fw::AnchorEdge anchoredEdge) const
{
    const UIAnchorLayoutPtr layout = getAnchoredLayout();
    if (!layout)
        return Fw::AnchorNone;
    const UIWidgetPtr self = selfConst();
    if (const UIAnchorGroupPtr group = layout->getAnchorGroup(self))
        for (const UIAnchorPtr& anchor : group->getAnchors())
            if (anchor->getAnchoredEdge() == anchoredEdge)
                return anchor->getHookedEdge();
    return Fw::AnchorNone;
}

UIWidgetPtr UIWidget::getNextWidget() const { return m_parent ? m_parent->getChildByIndex(m_childIndex + 1) : nullptr; }

UIWidgetPtr UIWidget::getPrevWidget() const
{
    return m_parent && m_childIndex > 1 ? m_parent->getChildByIndex(m_childIndex - 1) : nullptr;
}

UIWidgetPtr UIWidget::getChildByPos(const Point& point) const
{
    if (!getPaddingRect().contains(point))
        return nullptr;
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        if ((*it)->isExplicitlyVisible() && (*it)->getRect().contains(point))
            return *it;
    return nullptr;
}

UIWidgetPtr UIWidget::getChildByState(int32_t state) const
{
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        if ((*it)->hasState(state))
            return *it;
    return nullptr;
}

UIWidgetPtr UIWidget::getChildByStyleName(std::string_view styleName) const
{
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        if ((*it)->getStyleName() == styleName)
            return *it;
    return nullptr;
}

UIWidgetPtr UIWidget::recursiveGetChildById(std::string_view childId) const
{
    // Each widget's own index first, then its children's subtrees first to last.
    UIWidgetPtr found;
    walkPreOrder(*this, [&](const UIWidget& widget) {
        found = widget.getChildById(childId);
        return found != nullptr;
    });
    return found;
}

UIWidgetPtr UIWidget::recursiveGetChildByPos(const Point& point, bool wantsPhantom) const
{
    if (clipsOut(*this, point))
        return nullptr;
    UIWidgetPtr result;
    walkPostOrder(
        *this, true,
        chooseHolding(point),
        [&](const UIWidgetPtr& child) {
            if (child->getRect().contains(point) && (wantsPhantom || !child->isPhantom()))
                result = child;
            return result != nullptr;
        });
    return result;
}

UIWidgetPtr UIWidget::recursiveGetChildByState(int32_t state, bool wantsPhantom) const
{
    UIWidgetPtr result;
    walkPostOrder(
        *this, true, chooseInState(state),
        [&](const UIWidgetPtr& child) {
            if (wantsPhantom || !child->isPhantom())
                result = child;
            return result != nullptr;
        });
    return result;
}

UIWidgetList UIWidget::recursiveGetChildren() const
{
    return collectPostOrder(*this, false, [](const UIWidget&) { return Visit::Enter; }, keepAll);
}

UIWidgetList UIWidget::recursiveGetChildrenByPos(const Point& point) const
{
    return collectPointed(*this, point, chooseHolding(point), [&](const UIWidget& child) { return child.getRect().contains(point); });
}

UIWidgetList UIWidget::recursiveGetChildrenByMarginPos(const Point& point) const
{
    // Margins reach past the rectangles, so no subtree is passed over.
    return collectPointed(*this, point, choosePointed(point), [&](const UIWidget& child) { return child.containsMarginPoint(point); });
}

UIWidgetList UIWidget::recursiveGetChildrenByState(int32_t state) const
{
    return collectPostOrder(*this, true, chooseInState(state), keepAll);
}

UIWidgetList UIWidget::recursiveGetChildrenByStyleName(std::string_view styleName) const
{
    // A matching widget comes before its matching descendants.
    UIWidgetList result;
    walkPreOrder(*this, [&](const UIWidget& widget) {
        if (&widget != this && widget.getStyleName() == styleName)
            result.push_back(widget.selfConst());
        return false;
    });
    return result;
}

UIWidgetPtr UIWidget::getNearestChild(const Point& point) const
{
    UIWidgetPtr nearest;
    float best = std::numeric_limits<float>::max();
    for (const UIWidgetPtr& child : m_children) {
        if (!child->isExplicitlyVisible())
            continue;
        const Rect& r = child->getRect();
        const float dx = static_cast<float>((r.left() + r.right()) / 2 - point.x);
        const float dy = static_cast<float>((r.top() + r.bottom()) / 2 - point.y);
        const float distance = std::sqrt(dx * dx + dy * dy);
        if (distance < best) {
            best = distance;
            nearest = child;
        }
    }
    return nearest;
}

UIWidgetPtr UIWidget::backwardsGetWidgetById(std::string_view id)
{
    for (UIWidget* widget = this; widget; widget = widget->m_parent.get())
        if (UIWidgetPtr found = widget->getChildById(id))
            return found;
    return nullptr;
}
