// The widget's state set, its recomputation and the state styles.

#include "uiwidget.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include <framework/core/eventdispatcher.h>
#include <framework/platform/platform.h>
#include <framework/qvml/qvmlnode.h>

#include "uimanager.h"
#include "uistylememo.h"

bool UIWidget::setState(int32_t state, bool on)
{
    if (state == Fw::InvalidState)
        return false;
    const uint32_t bits = static_cast<uint32_t>(state);
    const uint32_t states = on ? (m_states | bits) : (m_states & ~bits);
    if (states == m_states)
        return false;
    m_states = states;
    // A hidden box is passed over by the line rules' walks.
    if (bits & static_cast<uint32_t>(Fw::HiddenState))
        flowInputChanged(true);
    updateStyle();
    return true;
}

// The active, disabled and hidden states hold for a widget through its
// parent's value of them, which the parent keeps up to date: a widget reads its
// parent once, never the chain to the root, so that building a tree costs its
// size and not its size times its depth.
bool UIWidget::inheritedState(int32_t state, bool parentValue) const
{
    if (m_parent)
        ++s_parentStateReads;
    switch (state) {
        case Fw::ActiveState:
            return isExplicitlyEnabled() && (!m_parent || (parentValue && m_parent->m_focusedChild.get() == this));
        case Fw::DisabledState:
            return !isExplicitlyEnabled() || (m_parent && parentValue);
        default:
            return !isExplicitlyVisible() || (m_parent && parentValue);
    }
}

bool UIWidget::computeState(int32_t state) const
{
    switch (state) {
        case Fw::ActiveState:
        case Fw::DisabledState:
        case Fw::HiddenState:
            return inheritedState(state, m_parent && m_parent->hasState(state));
        case Fw::FocusState:
            return m_parent && m_parent->m_focusedChild.get() == this;
        case Fw::HoverState:
            return (g_ui.getHoveredWidget().get() == this || g_ui.isHtmlHovered(*this)) && !hasState(Fw::DisabledState);
        case Fw::PressedState:
            return g_ui.getPressedWidget().get() == this || g_ui.isHtmlPressed(*this);
        case Fw::FirstState:
            return m_parent && m_childIndex == 1;
        case Fw::MiddleState:
            return !m_parent || (m_childIndex != 1 && m_childIndex != m_parent->getChildCount());
        case Fw::LastState:
            return m_parent && m_childIndex == m_parent->getChildCount();
        case Fw::AlternateState:
            return m_parent && (m_childIndex % 2) != 0;
        case Fw::DraggingState:
            return g_ui.getDraggingWidget().get() == this;
        case Fw::MobileState:
            return g_platform.isMobile();
        default:
            return false;
    }
}

void UIWidget::updateState(int32_t state, bool)
{
    if (isDestroyed())
        return;
    switch (state) {
        case Fw::ActiveState: case Fw::FocusState: case Fw::HoverState: case Fw::PressedState:
        case Fw::DisabledState: case Fw::FirstState: case Fw::MiddleState: case Fw::LastState:
        case Fw::AlternateState: case Fw::DraggingState: case Fw::HiddenState: case Fw::MobileState:
            break;
        default:
            return;
    }
    const bool cascades = state == Fw::ActiveState || state == Fw::DisabledState || state == Fw::HiddenState;
    if (!cascades) {
        storeState(state, computeState(state));
        return;
    }

    // A change of these states reaches every descendant whose own value changes,
    // children before their parent. The walk keeps its own stack, so a tree of
    // any depth is updated without deep recursion.
    struct Pending
    {
        UIWidgetPtr widget;
        bool value;
        // A copy: a handler may change the list.
        UIWidgetList children;
        size_t next{ 0 };
    };
    // A child's value follows its parent's new value, not yet stored.
    const auto enter = [state](const UIWidgetPtr& widget, bool parentValue) {
        const bool value = widget->inheritedState(state, parentValue);
        Pending pending{ widget, value, {}, 0 };
        if (value != widget->hasState(state))
            pending.children = widget->m_children;
        return pending;
    };

    std::vector<Pending> stack;
    stack.push_back(enter(selfPtr(), m_parent && m_parent->hasState(state)));
    while (!stack.empty()) {
        Pending& top = stack.back();
        if (top.next < top.children.size()) {
            const UIWidgetPtr& child = top.children[top.next++];
            if (!child->isDestroyed())
                stack.push_back(enter(child, top.value));
            continue;
        }
        const UIWidgetPtr widget = std::move(top.widget);
        const bool value = top.value;
        stack.pop_back();
        widget->storeState(state, value);
    }
}

void UIWidget::storeState(int32_t state, bool value)
{
    if (!setState(state, value))
        return;
    if (state == Fw::DisabledState && !value && hasState(Fw::HoverState))
        g_ui.updateHoveredWidget();
    else if (state == Fw::HiddenState)
        onVisibilityChange(!value);
}

void UIWidget::updateStates()
{
    if (isDestroyed())
        return;
    for (int32_t state = 1; state <= Fw::LastWidgetState; state <<= 1)
        updateState(state);
}

void UIWidget::updateChildrenIndexStates()
{
    if (hasProp(PropUpdateChildrenIndexStates | PropDestroyed))
        return;
    setProp(PropUpdateChildrenIndexStates, true);
    g_dispatcher.deferEvent([self = selfPtr()] {
        const UIWidgetList children = self->m_children;
        for (const UIWidgetPtr& child : children) {
            child->updateState(Fw::FirstState);
            child->updateState(Fw::MiddleState);
            child->updateState(Fw::LastState);
            child->updateState(Fw::AlternateState);
        }
        self->setProp(PropUpdateChildrenIndexStates, false);
    });
}

namespace
{
    // A state block's tag ("$hover !disabled") as the states it needs set and
    // clear; a plain word naming no state can never be met.
    struct StateCondition
    {
        uint32_t set{ 0 };
        uint32_t clear{ 0 };
        bool unmet{ false };

        bool matches(uint32_t states) const { return !unmet && (states & set) == set && (states & clear) == 0; }
    };

    StateCondition readStateCondition(std::string_view condition)
    {
        StateCondition result;
        size_t pos = 0;
        while (pos < condition.size()) {
            const size_t end = std::min(condition.find(' ', pos), condition.size());
            const std::string_view piece = condition.substr(pos, end - pos);
            pos = end + 1;
            if (piece.empty())
                continue;
            const bool negated = piece.front() == '!';
            const Fw::WidgetState state = Fw::translateState(negated ? piece.substr(1) : piece);
            if (state == Fw::InvalidState)
                result.unmet = result.unmet || !negated;
            else
                (negated ? result.clear : result.set) |= static_cast<uint32_t>(state);
        }
        return result;
    }

    // As QVMLNode::get, without taking a share of the node.
    const QVMLNode* findProperty(const QVMLNode& style, std::string_view tag)
    {
        for (const QVMLNodePtr& child : style.childNodes())
            if (!child->isNull() && child->tag() == tag)
                return child.get();
        return nullptr;
    }

    // Every state change tests every state block: each block keeps its condition.
    StateCondition stateCondition(QVMLNode& block)
    {
        return uistylememo::read<StateCondition>(block, uistylememo::StateCondition,
                                                 [&] { return readStateCondition(std::string_view(block.tag()).substr(1)); });
    }
}

void UIWidget::updateStyle()
{
    if (isDestroyed())
        return;

    if (hasProp(PropUpdatingStyle) && !hasProp(PropUpdateStyleScheduled)) {
        setProp(PropUpdateStyleScheduled, true);
        g_dispatcher.deferEvent([self = selfPtr()] {
            self->setProp(PropUpdateStyleScheduled, false);
            self->updateStyle();
        });
        return;
    }

    if (!m_style)
        return;

    QVMLNodePtr newStateStyle = QVMLNode::create();
    // Properties a previous state block changed return to their base values.
    // The child lists are read in place, not copied: only newStateStyle changes here.
    if (m_stateStyle) {
        for (const QVMLNodePtr& property : m_stateStyle->childNodes())
            if (!property->isNull())
                if (const QVMLNode* base = findProperty(*m_style, property->tag()))
                    newStateStyle->addChild(base->clone());
    }

    for (const QVMLNodePtr& block : m_style->childNodes()) {
        const std::string& tag = block->tag();
        if (block->isNull() || tag.empty() || tag.front() != '$')
            continue;
        if (stateCondition(*block).matches(m_states))
            newStateStyle->merge(block);
    }

    applyStyle(newStateStyle);
    m_stateStyle = std::move(newStateStyle);
}
