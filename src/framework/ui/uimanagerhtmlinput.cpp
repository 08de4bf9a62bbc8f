// Pressing and hovering widgets of HTML documents: an element lies inside its
// ancestors' boxes, so a press and a hover reach every widget under the mouse.

#include "uimanager.h"

#include <algorithm>
#include <utility>

#include "uiwidget.h"

namespace
{
    bool holds(const UIWidgetList& widgets, const UIWidgetPtr& widget) { return std::find(widgets.begin(), widgets.end(), widget) != widgets.end(); }
}

void UIManager::updatePressedWidgets(const UIWidgetList& widgets, const std::optional<Point>& clickPos, bool fireClicks)
{
    const UIWidgetList old = std::exchange(m_pressedWidgets, widgets);
    m_pressedWidget = widgets.empty() ? nullptr : widgets.front();
    for (const UIWidgetPtr& widget : widgets)
        if (!widget->hasState(Fw::DisabledState))
            widget->updateState(Fw::PressedState, true);
    // The outermost pressed widget is clicked first, the deepest last.
    for (auto it = old.rbegin(); it != old.rend(); ++it) {
        const UIWidgetPtr& widget = *it;
        if (fireClicks && clickPos && !widget->isDestroyed() && !widget->hasState(Fw::DisabledState) && widget->getRect().contains(*clickPos))
            widget->onClick(*clickPos);
        widget->updateState(Fw::PressedState, false);
    }
}

void UIManager::updateHoveredWidgets()
{
    UIWidgetList widgets;
    m_mouseReceiver->propagateOnMouseEvent(m_mousePos, widgets, false);
    const UIWidgetList old = std::exchange(m_hoveredWidgets, widgets);
    for (auto it = old.rbegin(); it != old.rend(); ++it) {
        if (holds(widgets, *it))
            continue;
        (*it)->updateState(Fw::HoverState, false);
        (*it)->onHoverChange(false);
    }
    for (const UIWidgetPtr& widget : widgets) {
        if (widget->hasState(Fw::DisabledState) || holds(old, widget))
            continue;
        widget->updateState(Fw::HoverState, true);
        widget->onHoverChange(true);
    }
}

void UIManager::forgetHtmlWidget(const UIWidgetPtr& widget)
{
    const auto drop = [&widget](UIWidgetList& widgets) { widgets.erase(std::remove(widgets.begin(), widgets.end(), widget), widgets.end()); };
    drop(m_pressedWidgets);
    drop(m_hoveredWidgets);
    // The press goes on for the widgets around it, which still get their clicks.
    if (widget == m_pressedWidget && !m_pressedWidgets.empty())
        m_pressedWidget = m_pressedWidgets.front();
}

bool UIManager::isHtmlHovered(const UIWidget& widget) const
{
    return std::any_of(m_hoveredWidgets.begin(), m_hoveredWidgets.end(), [&widget](const UIWidgetPtr& w) { return w.get() == &widget; });
}

bool UIManager::isHtmlPressed(const UIWidget& widget) const
{
    return std::any_of(m_pressedWidgets.begin(), m_pressedWidgets.end(), [&widget](const UIWidgetPtr& w) { return w.get() == &widget; });
}
