#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <absl/container/flat_hash_map.h>

#include <framework/core/point.h>
#include <framework/core/scheduledevent.h>
#include <framework/core/size.h>
#include <framework/platform/inputevent.h>
#include <framework/qvml/declarations.h>

#include "uideclarations.h"
#include "uistylecheck.h"

// The widget UI as the application drives it: a root sized to the window,
// input routed to it and its tree recorded into the FOREGROUND pool. It also
// keeps the records the widgets consult: the hovered, pressed and dragged
// widgets, the mouse and keyboard receivers, the styles by name and the
// global markup variables. Logic thread only.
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
    // The keyboard modifiers the input event being handled carries (or the
    // last one handled): what a mouse handler reads, since the window's live
    // state may have moved on before the logic thread runs the event.
    uint32_t getInputEventModifiers() const { return m_inputModifiers; }

    UIWidgetPtr getRootWidget() const { return m_rootWidget; }
    UIWidgetPtr getHoveredWidget() const { return m_hoveredWidget; }
    UIWidgetPtr getPressedWidget() const { return m_pressedWidget; }
    // Every widget of an HTML document under the mouse, and every one the left press holds.
    bool isHtmlHovered(const UIWidget& widget) const;
    bool isHtmlPressed(const UIWidget& widget) const;
    UIWidgetPtr getDraggingWidget() const { return m_draggingWidget; }
    UIWidgetPtr getMouseReceiver() const { return m_mouseReceiver; }
    UIWidgetPtr getKeyboardReceiver() const { return m_keyboardReceiver; }
    void setMouseReceiver(const UIWidgetPtr& widget) { m_mouseReceiver = widget; }
    void setKeyboardReceiver(const UIWidgetPtr& widget) { m_keyboardReceiver = widget; }
    void resetMouseReceiver() { m_mouseReceiver = m_rootWidget; }
    void resetKeyboardReceiver() { m_keyboardReceiver = m_rootWidget; }
    bool isMouseGrabbed() const { return m_mouseReceiver != m_rootWidget; }
    bool isKeyboardGrabbed() const { return m_keyboardReceiver != m_rootWidget; }

    void setDebugBoxesDrawing(bool enabled) { m_drawDebugBoxes = enabled; }
    bool isDrawingDebugBoxes() const { return m_drawDebugBoxes; }

    // Recomputes the widget under the window's mouse position; deferred and
    // coalesced unless `now`.
    void updateHoveredWidget(bool now = false);
    uint32_t getHoverUpdateCount() const { return m_hoverUpdates; }
    // Reports the text event under the mouse to a hovered widget that listens
    // for text hovers; deferred and coalesced unless `now`, like the hover.
    void updateHoveredText(bool now = false);
    const std::string& getHoveredText() const { return m_hoveredText; }
    // The mouse position of the last mouse event routed here. Hover follows
    // it rather than the window's live position, which the main thread moves
    // ahead of the events still queued for the logic thread.
    const Point& getMousePosition() const { return m_mousePos; }

    // Hover follows widgets that appear or vanish under the mouse.
    void onWidgetShown(const UIWidgetPtr& widget);
    void onWidgetHidden(const UIWidgetPtr& widget);
    // A destroyed widget leaves every record.
    void onWidgetDestroy(const UIWidgetPtr& widget);

    // Whether destroyed widgets are checked for references left behind (the
    // modules' automatic reload); handed down by the application.
    void setLeftoverCheckQuery(std::function<bool()> query) { m_leftoverCheckQuery = std::move(query); }

    // Style registry.
    bool importStyle(const std::string& file, bool checkDeviceStyles = false);
    void importStyleFromQVML(const QVMLNodePtr& declaration);
    void importStylesFromDocument(const QVMLDocumentPtr& document);
    QVMLNodePtr getStyle(std::string_view name);
    std::string getStyleName(std::string_view name);
    std::string getStyleClass(std::string_view name);
    void clearStyles();
    const QVMLVariables& getGlobalVariables() const { return m_globalVariables; }
    void resolveGlobalVariables(const QVMLNodePtr& node) const;

    // UI files and widgets from markup.
    UIWidgetPtr loadUI(const std::string& file, const UIWidgetPtr& parent);
    UIWidgetPtr displayUI(const std::string& file) { return loadUI(file, m_rootWidget); }
    UIWidgetPtr loadUIFromString(const std::string& text, const UIWidgetPtr& parent);
    UIWidgetPtr createWidget(const std::string& styleName, const UIWidgetPtr& parent);
    UIWidgetPtr createWidgetFromQVML(const QVMLNodePtr& node, const UIWidgetPtr& parent);
    static QVMLNodePtr findMainWidgetNode(const QVMLDocumentPtr& document);
    QVMLNodePtr loadDeviceUI(const std::string& file, int deviceType);
    QVMLNodePtr loadOsUI(const std::string& file, int operatingSystem);

private:
    void mousePress(const InputEvent& event);
    void mouseRelease(const InputEvent& event);
    void mouseMove(const InputEvent& event);
    void mouseWheel(const InputEvent& event);
    // The click position is absent when the click ended without the mouse
    // (the pressed widget was destroyed): no click is raised then.
    void updatePressedWidget(const UIWidgetPtr& widget, const std::optional<Point>& clickPos, bool fireClicks);
    // Without a position nothing is offered a drop.
    bool updateDraggingWidget(const UIWidgetPtr& widget, const std::optional<Point>& pos);
    void runHoverUpdate();
    // Widgets of HTML documents: a press and a hover concern every widget
    // under the mouse, not only the deepest (uimanagerhtmlinput.cpp).
    void updatePressedWidgets(const UIWidgetList& widgets, const std::optional<Point>& clickPos, bool fireClicks);
    void updateHoveredWidgets();
    void runHoveredTextUpdate();
    void forgetHtmlWidget(const UIWidgetPtr& widget);
    void checkLeftoverReferences();
    void copyVariables(const QVMLDocumentPtr& document);
    // Under the name as written and its lower-case form.
    void storeStyle(const std::string& name, const QVMLNodePtr& style);
    // Registers the declarations of a parsed UI file and answers its main widget node.
    QVMLNodePtr readUIDocument(const QVMLDocumentPtr& document);
    QVMLNodePtr loadVariantUI(const std::string& file, const std::string& shortName, std::string_view kind);
    // The style node the widgets made by the style's name alone share, or
    // null when each needs a copy of its own (it evaluates or holds widgets).
    QVMLNodePtr sharedStyleOf(const QVMLNodePtr& base, const std::string& name);

    UIWidgetPtr m_rootWidget;
    UIWidgetPtr m_mouseReceiver;
    UIWidgetPtr m_keyboardReceiver;
    UIWidgetPtr m_draggingWidget;
    UIWidgetPtr m_hoveredWidget;
    UIWidgetPtr m_pressedWidget;
    UIWidgetList m_hoveredWidgets;
    UIWidgetList m_pressedWidgets;
    bool m_hoverUpdatePending{ false };
    bool m_hoveredTextUpdatePending{ false };
    std::string m_hoveredText;
    bool m_drawDebugBoxes{ false };
    absl::flat_hash_map<std::string, QVMLNodePtr> m_styles;
    // By the name widgets are made by, with the stored style each was made
    // from: a style stored again is a new node.
    struct SharedStyle
    {
        QVMLNodePtr base;
        QVMLNodePtr style;
    };
    absl::flat_hash_map<std::string, SharedStyle> m_sharedStyles;
    QVMLVariables m_globalVariables;
    UIWidgetList m_destroyedWidgets;
    ScheduledEventPtr m_checkEvent;
    std::function<bool()> m_leftoverCheckQuery;
    Point m_mousePos;
    Size m_rootSize;
    std::atomic<uint32_t> m_renders{ 0 };
    uint32_t m_inputEvents{ 0 };
    uint32_t m_inputModifiers{ 0 };
    uint32_t m_hoverUpdates{ 0 };
    // Widgets being built from markup, outermost first; bounds the nesting.
    uint16_t m_creationDepth{ 0 };
    UIStyleCheck m_styleCheck;
    // Whether the outermost widget being built is a UI file's main widget,
    // whose anchors are checked against what its parent already holds.
    bool m_buildingFileWidget{ false };
};

extern UIManager g_ui;
