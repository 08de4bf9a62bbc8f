#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include <absl/container/flat_hash_map.h>

#include <framework/core/size.h>
#include <framework/platform/inputevent.h>
#include <framework/qvml/declarations.h>

#include "uideclarations.h"

// The widget UI as the application drives it: a root sized to the window,
// input routed to it and its tree recorded into the FOREGROUND pool. It also
// keeps the records the widgets consult: the hovered, pressed and dragged
// widgets, the mouse and keyboard receivers and the styles by name.
class UIManager
{
public:
    void init();
    void terminate();
    void resize(const Size& size);
    void inputEvent(const InputEvent& event);
    void render();

    bool hasRoot() const { return m_rootWidget != nullptr; }
    Size getRootSize() const { return m_rootSize; }
    uint32_t getRenderCount() const { return m_renders.load(std::memory_order_relaxed); }
    uint32_t getInputEventCount() const { return m_inputEvents; }

    UIWidgetPtr getRootWidget() const { return m_rootWidget; }
    UIWidgetPtr getHoveredWidget() const { return m_hoveredWidget; }
    UIWidgetPtr getPressedWidget() const { return m_pressedWidget; }
    UIWidgetPtr getDraggingWidget() const { return m_draggingWidget; }
    UIWidgetPtr getMouseReceiver() const { return m_mouseReceiver; }
    UIWidgetPtr getKeyboardReceiver() const { return m_keyboardReceiver; }
    void setMouseReceiver(const UIWidgetPtr& widget) { m_mouseReceiver = widget; }
    void setKeyboardReceiver(const UIWidgetPtr& widget) { m_keyboardReceiver = widget; }
    bool isMouseGrabbed() const { return m_mouseReceiver != m_rootWidget; }
    bool isKeyboardGrabbed() const { return m_keyboardReceiver != m_rootWidget; }

    // The records change the widgets' hover, pressed and dragging states.
    void setHoveredWidget(const UIWidgetPtr& widget);
    void setPressedWidget(const UIWidgetPtr& widget);
    void setDraggingWidget(const UIWidgetPtr& widget);
    // Re-evaluated from the last mouse position once input is routed here.
    void updateHoveredWidget() {}

    QVMLNodePtr getStyle(std::string_view name) const;
    void addStyle(const std::string& name, const QVMLNodePtr& style);
    void clearStyles() { m_styles.clear(); }

    // A destroyed widget leaves every record; a hidden one stops being hovered.
    void onWidgetDestroy(const UIWidgetPtr& widget);
    void onWidgetShown(const UIWidgetPtr&) {}
    void onWidgetHidden(const UIWidgetPtr&) {}

private:
    UIWidgetPtr m_rootWidget;
    UIWidgetPtr m_hoveredWidget;
    UIWidgetPtr m_pressedWidget;
    UIWidgetPtr m_draggingWidget;
    UIWidgetPtr m_mouseReceiver;
    UIWidgetPtr m_keyboardReceiver;
    absl::flat_hash_map<std::string, QVMLNodePtr> m_styles;
    Size m_rootSize;
    std::atomic<uint32_t> m_renders{ 0 };
    uint32_t m_inputEvents{ 0 };
};

extern UIManager g_ui;
