// Input routing: keys to the keyboard receiver's focus chain, mouse events to
// the widgets under the cursor, and the pressed, dragged and hovered records.

#include "uimanager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <framework/core/eventdispatcher.h>

#include "texteventnames.h"
#include "uiwidget.h"

namespace
{
    // The distance from the press at which a draggable widget starts its drag.
    constexpr float DragThreshold = 4.0f;
}

void UIManager::inputEvent(const InputEvent& event)
{
    ++m_inputEvents;
    m_inputModifiers = event.keyboardModifiers;
    if (!m_rootWidget)
        return;
    const auto modifiers = static_cast<int>(event.keyboardModifiers);
    switch (event.type) {
        case Fw::KeyTextInputEvent:
            m_keyboardReceiver->propagateOnKeyText(event.keyText);
            break;
        case Fw::KeyDownInputEvent:
            m_keyboardReceiver->propagateOnKeyDown(event.keyCode, modifiers);
            break;
        case Fw::KeyPressInputEvent:
            m_keyboardReceiver->propagateOnKeyPress(event.keyCode, modifiers, event.autoRepeatTicks);
            break;
        case Fw::KeyUpInputEvent:
            m_keyboardReceiver->propagateOnKeyUp(event.keyCode, modifiers);
            break;
        case Fw::MousePressInputEvent:
            m_mousePos = event.mousePos;
            mousePress(event);
            break;
        case Fw::MouseReleaseInputEvent:
            m_mousePos = event.mousePos;
            mouseRelease(event);
            break;
        case Fw::MouseMoveInputEvent:
            m_mousePos = event.mousePos;
            mouseMove(event);
            break;
        case Fw::MouseWheelInputEvent:
            m_mousePos = event.mousePos;
            mouseWheel(event);
            break;
        default:
            break;
    }
}

void UIManager::mousePress(const InputEvent& event)
{
    // The handlers may grab or release the mouse: the walk keeps its receiver.
    const UIWidgetPtr receiver = m_mouseReceiver;
    UIWidgetList widgets;
    receiver->propagateOnMouseEvent(event.mousePos, widgets, false);

    if (event.mouseButton == Fw::MouseLeftButton && !receiver->hasState(Fw::HiddenState)) {
        UIWidgetPtr clicked = receiver->recursiveGetChildByPos(event.mousePos, false);
        const bool onHtml = clicked && clicked->isOnHtml();
        if (clicked && clicked->hasState(Fw::DisabledState))
            clicked = nullptr;
        if (onHtml)
            updatePressedWidgets(clicked ? widgets : UIWidgetList{}, event.mousePos, true);
        else
            updatePressedWidget(clicked, event.mousePos, true);
    }

    for (const UIWidgetPtr& widget : widgets) {
        widget->focusChain(Fw::FocusByMouse);
        if (widget->onMousePress(event.mousePos, event.mouseButton))
            break;
    }
}

void UIManager::mouseRelease(const InputEvent& event)
{
    bool handled = false;
    if (m_draggingWidget && event.mouseButton == Fw::MouseLeftButton)
        handled = updateDraggingWidget(nullptr, event.mousePos);

    if (!handled) {
        const UIWidgetPtr receiver = m_mouseReceiver;
        UIWidgetList widgets;
        receiver->propagateOnMouseEvent(event.mousePos, widgets, false);
        // The pressed widget hears the release first, even after the mouse left it.
        if (m_pressedWidget) {
            const auto it = std::find(widgets.begin(), widgets.end(), m_pressedWidget);
            if (it != widgets.end())
                widgets.erase(it);
            widgets.push_front(m_pressedWidget);
        }
        for (const UIWidgetPtr& widget : widgets)
            if (widget->onMouseRelease(event.mousePos, event.mouseButton))
                break;
    }

    if (m_pressedWidget && event.mouseButton == Fw::MouseLeftButton) {
        if (m_pressedWidget->isOnHtml())
            updatePressedWidgets({}, event.mousePos, !handled);
        else
            updatePressedWidget(nullptr, event.mousePos, !handled);
    }
}

void UIManager::mouseMove(const InputEvent& event)
{
    if (m_pressedWidget && m_pressedWidget->isDraggable() && m_draggingWidget != m_pressedWidget) {
        const Point delta = event.mousePos - m_pressedWidget->getLastClickPosition();
        const auto squared = static_cast<float>(delta.x * delta.x + delta.y * delta.y);
        if (std::sqrt(squared) >= DragThreshold)
            updateDraggingWidget(m_pressedWidget, event.mousePos - event.mouseMoved);
    }

    updateHoveredWidget(true);
    updateHoveredText(true);

    // A drag or a press may end inside the handlers: each keeps its widget.
    if (const UIWidgetPtr dragging = m_draggingWidget; dragging && dragging->onDragMove(event.mousePos, event.mouseMoved))
        return;
    if (const UIWidgetPtr pressed = m_pressedWidget; pressed && pressed->onMouseMove(event.mousePos, event.mouseMoved))
        return;

    const UIWidgetPtr receiver = m_mouseReceiver;
    UIWidgetList widgets;
    receiver->propagateOnMouseMove(event.mousePos, widgets);
    for (const UIWidgetPtr& widget : widgets)
        if (widget->onMouseMove(event.mousePos, event.mouseMoved))
            break;
}

void UIManager::mouseWheel(const InputEvent& event)
{
    // The wheel scrolls what lies under the mouse even while a widget holds it.
    const UIWidgetPtr root = m_rootWidget;
    UIWidgetList widgets;
    root->propagateOnMouseEvent(event.mousePos, widgets, false);
    for (const UIWidgetPtr& widget : widgets)
        if (widget->onMouseWheel(event.mousePos, event.wheelDirection))
            break;
}

void UIManager::updatePressedWidget(const UIWidgetPtr& widget, const std::optional<Point>& clickPos, bool fireClicks)
{
    const UIWidgetPtr old = std::exchange(m_pressedWidget, widget);
    if (fireClicks && clickPos && old && !old->isDestroyed() && !old->hasState(Fw::DisabledState) && old->getRect().contains(*clickPos))
        old->onClick(*clickPos);
    if (widget)
        widget->updateState(Fw::PressedState);
    if (old)
        old->updateState(Fw::PressedState);
}

bool UIManager::updateDraggingWidget(const UIWidgetPtr& widget, const std::optional<Point>& pos)
{
    bool accepted = false;
    if (const UIWidgetPtr old = std::exchange(m_draggingWidget, nullptr)) {
        UIWidgetPtr target;
        if (pos && m_rootWidget) {
            for (const UIWidgetPtr& candidate : m_rootWidget->recursiveGetChildrenByPos(*pos)) {
                if (candidate->onDrop(old, *pos)) {
                    target = candidate;
                    break;
                }
            }
        }
        accepted = old->onDragLeave(target, pos.value_or(Point()));
        old->updateState(Fw::DraggingState);
    }
    if (widget && widget->onDragEnter(pos.value_or(Point()))) {
        m_draggingWidget = widget;
        widget->updateState(Fw::DraggingState);
        accepted = true;
    }
    return accepted;
}

void UIManager::updateHoveredWidget(bool now)
{
    if (now) {
        runHoverUpdate();
        return;
    }
    if (m_hoverUpdatePending)
        return;
    m_hoverUpdatePending = true;
    g_dispatcher.deferEvent([this] { runHoverUpdate(); });
}

void UIManager::runHoverUpdate()
{
    if (!m_rootWidget)
        return;
    m_hoverUpdatePending = false;
    ++m_hoverUpdates;
    UIWidgetPtr candidate = m_rootWidget->recursiveGetChildByPos(m_mousePos, false);
    if (candidate && candidate->isOnHtml())
        updateHoveredWidgets();
    if (candidate && candidate->hasState(Fw::DisabledState))
        candidate = nullptr;
    if (candidate == m_hoveredWidget)
        return;
    const UIWidgetPtr old = std::exchange(m_hoveredWidget, candidate);
    if (old) {
        old->updateState(Fw::HoverState, false);
        old->onHoverChange(false);
        if (old->hasEventListener(Fw::EventTextHover) && !m_hoveredText.empty())
            old->onTextHoverChange(std::exchange(m_hoveredText, {}), false);
    }
    if (candidate) {
        candidate->updateState(Fw::HoverState, true);
        candidate->onHoverChange(true);
    }
}

void UIManager::updateHoveredText(bool now)
{
    // The hovered widget is looked at when the update runs: a deferred
    // request may come before the hover update that finds the widget.
    if (m_hoveredTextUpdatePending && !now)
        return;
    if (now) {
        runHoveredTextUpdate();
        return;
    }
    m_hoveredTextUpdatePending = true;
    g_dispatcher.deferEvent([this] { runHoveredTextUpdate(); });
}

void UIManager::runHoveredTextUpdate()
{
    m_hoveredTextUpdatePending = false;
    if (!m_rootWidget || !m_hoveredWidget || !m_hoveredWidget->hasEventListener(Fw::EventTextHover))
        return;
    const UIWidgetPtr hovered = m_hoveredWidget;
    std::string text = hovered->getTextByPos(m_mousePos);
    if (text == m_hoveredText)
        return;
    const std::string old = std::exchange(m_hoveredText, std::move(text));
    if (!old.empty())
        hovered->onTextHoverChange(old, false);
    if (!m_hoveredText.empty())
        hovered->onTextHoverChange(m_hoveredText, true);
}
