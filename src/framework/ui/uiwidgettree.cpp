// The child list, focus, locks, grabs and the bulk operations on children.

#include "uiwidget.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include <absl/container/flat_hash_set.h>

#include <framework/stdext/logger.h>

#include "uianchorlayout.h"
#include "uichildrendrawing.h"
#include "uievents.h"
#include "uiflowcache.h"
#include "uihtmlbridge.h"
#include "uimanager.h"

namespace
{
    enum class HtmlChildChange
    {
        Appended,
        Inserted,
        Removed
    };

    // Between two widgets of a document the node tree follows the widget tree.
    void followHtmlChildChange(UIWidget& parent, UIWidget& child, HtmlChildChange change, int32_t position)
    {
        if (!parent.isOnHtml() || !child.isOnHtml())
            return;
        if (UIHtmlBridge* bridge = UIHtmlBridge::get()) {
            if (change == HtmlChildChange::Removed)
                bridge->detachChildNode(parent, child);
            else
                bridge->attachChildNode(parent, child, change == HtmlChildChange::Appended ? -1 : position);
        }
        if (!parent.isDestroyed())
            parent.refreshHtmlAncestors(change != HtmlChildChange::Appended);
    }

    UIWidgetList::const_iterator findChild(const UIWidgetList& children, const UIWidgetPtr& child)
    {
        return std::find(children.begin(), children.end(), child);
    }

    // The child's place, or the end with an error logged.
    UIWidgetList::const_iterator findChildOrComplain(const UIWidgetList& children, const UIWidgetPtr& child)
    {
        const auto found = findChild(children, child);
        if (found == children.end())
            g_logger.traceError("cannot find child");
        return found;
    }

    // True, with a warning, when the child cannot join the parent; `verb` names the attempt.
    bool refuseNewChild(const UIWidget& parent, const UIWidgetPtr& child, std::string_view verb)
    {
        const char* fault = !child                 ? "a null child"
                            : child->isDestroyed() ? "a destroyed child"
                            : parent.hasChild(child) ? "a child again"
                                                     : nullptr;
        if (!fault)
            return false;
        g_logger.traceWarning(fmt::format("attempt to {} {} into a UIWidget", verb, fault));
        return true;
    }

    bool hasCustomIdField(UIWidget& parent, const UIWidgetPtr& child)
    {
        return child->hasProp(UIWidget::PropCustomId) && g_lua.isInitialized() && parent.hasScriptField(child->getId());
    }

    void dropCustomIdField(UIWidget& parent, const UIWidgetPtr& child)
    {
        if (hasCustomIdField(parent, child))
            parent.clearScriptField(child->getId());
    }

    // The indices of the children in the order a focus move tries them, from the
    // focused one at `at` (`count` when none is: from the first or the last).
    // Built forwards; the backward order is its mirror image.
    std::vector<size_t> focusOrder(size_t count, size_t at, bool rotate, bool backwards)
    {
        const auto mirrored = [&](size_t i) { return backwards ? count - 1 - i : i; };
        std::vector<size_t> order;
        order.reserve(count);
        if (at == count) {
            for (size_t i = 0; i < count; ++i)
                order.push_back(mirrored(i));
            return order;
        }
        const size_t from = mirrored(at);
        for (size_t i = rotate ? from + 1 : from; i < count; ++i)
            order.push_back(mirrored(i));
        if (rotate)
            for (size_t i = 0; i < from; ++i)
                order.push_back(mirrored(i));
        return order;
    }
}

ptrdiff_t UIWidget::childPosition(const UIWidgetPtr& child) const
{
    if (!child || child->m_parent.get() != this)
        return -1;
    // The stored index answers at once; a child whose index is being rewritten is searched.
    const int32_t index = child->m_childIndex;
    if (index >= 1 && index <= getChildCount() && m_children[static_cast<size_t>(index - 1)] == child)
        return index - 1;
    const auto found = findChild(m_children, child);
    return found == m_children.end() ? -1 : found - m_children.begin();
}

bool UIWidget::hasChild(const UIWidgetPtr& child) const { return childPosition(child) >= 0; }

int32_t UIWidget::getChildIndex(const UIWidgetPtr& child) const
{
    if (!child)
        return m_childIndex;
    return child->m_parent.get() == this ? child->m_childIndex : -1;
}

void UIWidget::renumberChildren(size_t from)
{
    for (size_t i = from; i < m_children.size(); ++i)
        m_children[i]->m_childIndex = static_cast<int32_t>(i + 1);
    if (m_flowCache)
        m_flowCache->childrenChangedFrom(from);
}

void UIWidget::bindChildId(const UIWidgetPtr& child)
{
    const auto [entry, added] = m_childrenById.try_emplace(child->getId(), child);
    if (!added) {
        ++m_sharedChildIds[child->getId()];
        entry->second = child;
    }
}

void UIWidget::releaseChildId(const UIWidget& child, const std::string& id, bool renamed)
{
    const auto shared = m_sharedChildIds.find(id);
    if (shared == m_sharedChildIds.end()) {
        // No other child holds it.
        const auto byId = m_childrenById.find(id);
        if (byId != m_childrenById.end() && (renamed || byId->second.get() == &child))
            m_childrenById.erase(byId);
        return;
    }
    if (--shared->second == 0)
        m_sharedChildIds.erase(shared);
    const auto byId = m_childrenById.find(id);
    if (renamed || (byId != m_childrenById.end() && byId->second.get() == &child))
        rebindChildId(id);
}

void UIWidget::rebindChildId(const std::string& id)
{
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        if ((*it)->m_id == id) {
            m_childrenById[id] = *it;
            return;
        }
    }
    m_childrenById.erase(id);
}

void UIWidget::childrenChanging() { UIChildrenDrawing::listChanging(m_childrenDrawing); }

void UIWidget::addChild(const UIWidgetPtr& child)
{
    lookChanged();
    if (refuseNewChild(*this, child, "add"))
        return;

    const UIWidgetPtr oldLastChild = getLastChild();
    childrenChanging();
    m_children.push_back(child);
    child->m_childIndex = static_cast<int32_t>(m_children.size());
    if (m_flowCache)
        m_flowCache->childrenChangedFrom(m_children.size() - 1);
    attachChild(child);

    if (child->hasProp(PropCustomId) && g_lua.isInitialized() && !hasScriptField(child->getId())) {
        g_lua.pushObject(child);
        setScriptField(child->getId());
    }

    if (oldLastChild) {
        oldLastChild->updateState(Fw::MiddleState);
        oldLastChild->updateState(Fw::LastState);
    }
    g_ui.onWidgetShown(child);
    followHtmlChildChange(*this, *child, HtmlChildChange::Appended, -1);
}

void UIWidget::insertChild(int32_t index, const UIWidgetPtr& child)
{
    lookChanged();
    // A destroyed child is refused as addChild refuses it: it could never leave the tree again.
    if (refuseNewChild(*this, child, "insert"))
        return;

    const int32_t count = getChildCount();
    const int32_t position = std::clamp(index > 0 ? index - 1 : index + count, 0, count);

    // A child that another parent holds moves here, as with addChild.
    if (child->m_parent)
        child->m_parent->removeChild(child);

    childrenChanging();
    m_children.insert(m_children.begin() + position, child);
    renumberChildren(static_cast<size_t>(position));
    attachChild(child);

    updateChildrenIndexStates();
    g_ui.onWidgetShown(child);
    followHtmlChildChange(*this, *child, HtmlChildChange::Inserted, position);
}

void UIWidget::attachChild(const UIWidgetPtr& child)
{
    bindChildId(child);
    child->setParent(selfPtr());
    invalidateSubtreeBounds();

    if (!m_layout)
        m_layout = std::make_shared<UIAnchorLayout>(selfPtr());
    m_layout->addWidget(child);

    // A widget made without a parent has no states worked out yet: the top of
    // a new tree takes its own before a child reads them.
    if (!m_parent)
        updateState(Fw::ActiveState);
    child->updateStates();
}

void UIWidget::detachChild(const UIWidgetPtr& child, const UILayoutPtr& layout)
{
    child->m_childIndex = -1;
    child->setParent(nullptr);
    invalidateSubtreeBounds();
    if (layout)
        layout->removeWidget(child);
}

void UIWidget::removeChild(const UIWidgetPtr& child)
{
    lookChanged();
    if (!hasChild(child)) {
        g_logger.traceError("attempt to remove an unknown child from a UIWidget");
        return;
    }

    const UIWidgetPtr keep = child;
    bool refocus = false;
    if (m_focusedChild == child) {
        focusChild(nullptr, Fw::FocusByCode);
        refocus = true;
    }
    if (isChildLocked(child))
        unlockChild(child);

    const auto position = static_cast<size_t>(childPosition(child));
    childrenChanging();
    m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(position));
    releaseChildId(*child, child->getId(), false);
    renumberChildren(position);
    detachChild(child, m_layout);
    dropCustomIdField(*this, child);

    child->updateStates();
    updateChildrenIndexStates();

    if (m_autoFocusPolicy != Fw::AutoFocusNone && refocus && !m_focusedChild)
        focusPreviousChild(Fw::FocusByCode, true);

    g_ui.onWidgetHidden(child);
    followHtmlChildChange(*this, *child, HtmlChildChange::Removed, -1);
}

void UIWidget::removeChildByIndex(int32_t index)
{
    if (const UIWidgetPtr child = getChildByIndex(index))
        removeChild(child);
}

void UIWidget::focusChild(const UIWidgetPtr& child, Fw::FocusReason reason)
{
    if (isDestroyed() || child == m_focusedChild)
        return;
    if (child && !hasChild(child)) {
        g_logger.error("Attempt to focus an unknown child in a UIWidget");
        return;
    }

    const UIWidgetPtr oldFocused = m_focusedChild;
    m_focusedChild = child;

    if (child) {
        child->setLastFocusReason(reason);
        child->updateState(Fw::FocusState);
        child->updateState(Fw::ActiveState);
        child->onFocusChange(true, reason);
    }
    if (oldFocused) {
        oldFocused->setLastFocusReason(reason);
        oldFocused->updateState(Fw::FocusState);
        oldFocused->updateState(Fw::ActiveState);
        oldFocused->onFocusChange(false, reason);
    }
    onChildFocusChange(child, oldFocused, reason);
}

bool UIWidget::isFocusEligible(const UIWidgetPtr& child) const
{
    return child != m_focusedChild && child->isExplicitlyEnabled() && child->isFocusable() && !child->hasState(Fw::HiddenState);
}

void UIWidget::focusNextChild(Fw::FocusReason reason, bool rotate)
{
    if (isDestroyed())
        return;
    const auto focused = m_focusedChild ? findChild(m_children, m_focusedChild) : m_children.end();
    const auto at = static_cast<size_t>(focused - m_children.begin());
    for (const size_t i : focusOrder(m_children.size(), at, rotate, false)) {
        if (isFocusEligible(m_children[i])) {
            focusChild(m_children[i], reason);
            return;
        }
    }
}

void UIWidget::focusPreviousChild(Fw::FocusReason reason, bool rotate)
{
    if (isDestroyed())
        return;
    const auto focused = m_focusedChild ? findChild(m_children, m_focusedChild) : m_children.end();
    const auto at = static_cast<size_t>(focused - m_children.begin());
    for (const size_t i : focusOrder(m_children.size(), at, rotate, true)) {
        if (isFocusEligible(m_children[i])) {
            focusChild(m_children[i], reason);
            return;
        }
    }
}

void UIWidget::focus()
{
    if (isDestroyed() || !isFocusable() || !m_parent)
        return;
    m_parent->focusChild(selfPtr(), Fw::FocusByCode);
}

void UIWidget::focusChain(Fw::FocusReason reason)
{
    // Walked upward in a loop: the chain may be as deep as the tree.
    for (UIWidgetPtr widget = selfPtr(); widget && !widget->isDestroyed(); widget = widget->m_parent) {
        if (!widget->m_parent)
            break;
        if (widget->isFocusable())
            widget->m_parent->focusChild(widget, reason);
    }
}

void UIWidget::lowerChild(const UIWidgetPtr& child)
{
    lookChanged();
    if (isDestroyed() || !child)
        return;
    const auto found = findChildOrComplain(m_children, child);
    if (found == m_children.end())
        return;
    if (found == m_children.begin())
        return;
    const UIWidgetPtr keep = child;
    childrenChanging();
    m_children.erase(found);
    m_children.push_front(keep);
    renumberChildren(0);
    updateChildrenIndexStates();
    refreshHtmlAncestors(true);
}

void UIWidget::raiseChild(const UIWidgetPtr& child)
{
    lookChanged();
    if (isDestroyed() || !child)
        return;
    const auto found = findChildOrComplain(m_children, child);
    if (found == m_children.end())
        return;
    const UIWidgetPtr keep = child;
    const auto position = static_cast<size_t>(found - m_children.begin());
    childrenChanging();
    m_children.erase(found);
    m_children.push_back(keep);
    renumberChildren(position);
    updateChildrenIndexStates();
    refreshHtmlAncestors(true);
}

void UIWidget::moveChildToIndex(const UIWidgetPtr& child, int32_t index)
{
    lookChanged();
    if (isDestroyed() || !child || child->m_childIndex == index)
        return;
    if (index - 1 < 0 || index - 1 >= getChildCount()) {
        g_logger.traceError("moving {} to index {} on {}", child->getId(), index, m_id);
        return;
    }
    const auto found = findChildOrComplain(m_children, child);
    if (found == m_children.end())
        return;
    const UIWidgetPtr keep = child;
    const auto from = static_cast<size_t>(found - m_children.begin());
    const auto to = static_cast<size_t>(index - 1);
    childrenChanging();
    m_children.erase(found);
    m_children.insert(m_children.begin() + static_cast<std::ptrdiff_t>(to), keep);
    renumberChildren(std::min(from, to));
    updateChildrenIndexStates();
    updateLayout();
    refreshHtmlAncestors(true);
}

void UIWidget::reorderChildren(const std::vector<UIWidgetPtr>& children)
{
    // Only a permutation of the current children is taken: anything else would
    // lose children or hold strangers whose parent is another widget.
    bool permutation = children.size() == m_children.size();
    if (permutation) {
        absl::flat_hash_set<const UIWidget*> seen;
        for (const UIWidgetPtr& child : children) {
            if (!child || child->m_parent.get() != this || !seen.insert(child.get()).second) {
                permutation = false;
                break;
            }
        }
    }
    if (!permutation) {
        g_logger.error("Invalid parameter for reorderChildren");
        return;
    }
    childrenChanging();
    m_children.assign(children.begin(), children.end());
    renumberChildren(0);
    updateChildrenIndexStates();
    updateLayout();
    refreshHtmlAncestors(false);
}

void UIWidget::lockChild(const UIWidgetPtr& child)
{
    if (isDestroyed() || !child)
        return;
    if (!hasChild(child)) {
        g_logger.traceError("cannot find child");
        return;
    }
    if (isChildLocked(child))
        unlockChild(child);
    const UIWidgetList children = m_children;
    for (const UIWidgetPtr& other : children)
        other->setEnabled(other == child);
    m_lockedChildren.push_front(child);
    if (child->isFocusable())
        focusChild(child, Fw::FocusByCode);
}

void UIWidget::unlockChild(const UIWidgetPtr& child)
{
    if (isDestroyed() || !child)
        return;
    if (!hasChild(child)) {
        g_logger.traceError("cannot find child");
        return;
    }
    const auto found = std::find(m_lockedChildren.begin(), m_lockedChildren.end(), child);
    if (found == m_lockedChildren.end())
        return;
    m_lockedChildren.erase(found);

    const UIWidgetPtr current = m_lockedChildren.empty() ? nullptr : m_lockedChildren.front();
    const UIWidgetList children = m_children;
    for (const UIWidgetPtr& other : children)
        other->setEnabled(!current || other == current);
    if (current && current->isFocusable())
        focusChild(current, Fw::FocusByCode);
}

void UIWidget::lock()
{
    if (!isDestroyed() && m_parent)
        m_parent->lockChild(selfPtr());
}

void UIWidget::unlock()
{
    if (!isDestroyed() && m_parent)
        m_parent->unlockChild(selfPtr());
}

void UIWidget::lower()
{
    if (!isDestroyed() && m_parent)
        m_parent->lowerChild(selfPtr());
}

void UIWidget::raise()
{
    if (!isDestroyed() && m_parent)
        m_parent->raiseChild(selfPtr());
}

void UIWidget::grabMouse()
{
    if (!isDestroyed())
        g_ui.setMouseReceiver(selfPtr());
}

void UIWidget::ungrabMouse()
{
    if (g_ui.getMouseReceiver().get() == this)
        g_ui.setMouseReceiver(g_ui.getRootWidget());
}

void UIWidget::grabKeyboard()
{
    if (!isDestroyed())
        g_ui.setKeyboardReceiver(selfPtr());
}

void UIWidget::ungrabKeyboard()
{
    if (g_ui.getKeyboardReceiver().get() == this)
        g_ui.setKeyboardReceiver(g_ui.getRootWidget());
}

void UIWidget::destroyChildren()
{
    const UILayoutPtr layout = m_layout;
    if (layout)
        layout->disableUpdates();

    m_focusedChild = nullptr;
    m_lockedChildren.clear();
    m_childrenById.clear();
    m_sharedChildIds.clear();
    childrenChanging();
    while (!m_children.empty()) {
        const UIWidgetPtr child = m_children.front();
        m_children.pop_front();
        detachChild(child, layout);
        child->destroy();
        dropCustomIdField(*this, child);
    }

    if (layout)
        layout->enableUpdates();
}

void UIWidget::removeChildren()
{
    const UILayoutPtr layout = m_layout;
    if (layout)
        layout->disableUpdates();
    m_focusedChild = nullptr;
    m_lockedChildren.clear();
    while (!m_children.empty())
        removeChild(m_children.front());
    if (layout)
        layout->enableUpdates();
}

void UIWidget::hideChildren()
{
    const UIWidgetList children = m_children;
    for (const UIWidgetPtr& child : children)
        child->setVisible(false);
}

void UIWidget::showChildren()
{
    const UIWidgetList children = m_children;
    for (const UIWidgetPtr& child : children)
        child->setVisible(true);
}
