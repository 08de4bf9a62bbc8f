// The UI manager's life, drawing and the bookkeeping of destroyed widgets.

#include "uimanager.h"

#include <fmt/format.h>

#include <framework/core/eventdispatcher.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/graphics.h>
#include <framework/luaengine/luainterface.h>
#include <framework/stdext/logger.h>
#include <framework/stdext/statsscope.h>
#include <framework/ui/initorder.h>

#include "uiwidget.h"

UIManager g_ui BRISQUEL_INIT_ORDER(InitOrder::Ui);

namespace
{
    // The statistics kind of the UI's bookkeeping.
    constexpr int UiStatsKind = 1;
    constexpr int LeftoverCheckDelayMs = 1000;
}

void UIManager::init()
{
    m_rootWidget = std::make_shared<UIWidget>();
    // Absolute boxes with no positioned ancestor measure from the root.
    m_rootWidget->setPositionType(Css::PositionRelative);
    m_rootWidget->setId("root");
    m_mouseReceiver = m_rootWidget;
    m_keyboardReceiver = m_rootWidget;
    m_rootSize = {};
}

void UIManager::terminate()
{
    if (m_rootWidget)
        m_rootWidget->destroy();
    m_mouseReceiver = nullptr;
    m_keyboardReceiver = nullptr;
    m_rootWidget = nullptr;
    m_draggingWidget = nullptr;
    m_hoveredWidget = nullptr;
    m_pressedWidget = nullptr;
    m_styles.clear();
    m_globalVariables.clear();
    m_destroyedWidgets.clear();
    m_checkEvent = nullptr;
    m_hoverUpdatePending = false;
    m_hoveredTextUpdatePending = false;
    m_hoveredWidgets.clear();
    m_pressedWidgets.clear();
    m_rootSize = {};
}

void UIManager::resize(const Size& size)
{
    if (!m_rootWidget)
        return;
    m_rootSize = size;
    m_rootWidget->setSize(size);
}

void UIManager::render()
{
    // The interface's picture is scaled up to the whole window.
    const Size screen = g_graphics.getViewportSize();
    const UIWidgetPtr root = m_rootWidget;
    g_atlas.preDraw(
        DrawPoolType::FOREGROUND,
        [root] {
            if (root)
                root->draw(root->getRect(), DrawPoolType::FOREGROUND);
        },
        nullptr, Rect(0, 0, screen.width(), screen.height()));
    m_renders.fetch_add(1, std::memory_order_relaxed);
}

void UIManager::onWidgetShown(const UIWidgetPtr& widget)
{
    if (widget && widget->getRect().contains(m_mousePos)) {
        updateHoveredWidget(false);
        updateHoveredText(false);
    }
}

void UIManager::onWidgetHidden(const UIWidgetPtr& widget) { onWidgetShown(widget); }

void UIManager::onWidgetDestroy(const UIWidgetPtr& widget)
{
    if (!widget)
        return;
    std::string detail = widget->getId();
    if (const UIWidgetPtr parent = widget->getParent())
        detail += fmt::format(" ({})", parent->getId());
    StatsScope scope(UiStatsKind, "UIManager::onWidgetDestroy", detail);

    if (widget == m_keyboardReceiver)
        resetKeyboardReceiver();
    if (widget == m_mouseReceiver)
        resetMouseReceiver();
    if (widget == m_hoveredWidget) {
        updateHoveredWidget(false);
        updateHoveredText(false);
    }
    forgetHtmlWidget(widget);
    // The click ends without a position: a destroyed widget is never clicked.
    if (widget == m_pressedWidget)
        updatePressedWidget(nullptr, std::nullopt, true);
    if (widget == m_draggingWidget)
        updateDraggingWidget(nullptr, std::nullopt);

    if (!m_leftoverCheckQuery || !m_leftoverCheckQuery() || widget == m_rootWidget || !m_rootWidget)
        return;
    m_destroyedWidgets.push_back(widget);
    if (m_checkEvent && !m_checkEvent->isExecuted())
        return;
    m_checkEvent = g_dispatcher.scheduleEvent([this] { checkLeftoverReferences(); }, LeftoverCheckDelayMs);
}

void UIManager::checkLeftoverReferences()
{
    g_lua.collectGarbage();
    auto widgets = std::make_shared<UIWidgetList>(std::move(m_destroyedWidgets));
    m_destroyedWidgets.clear();
    g_dispatcher.scheduleEvent(
        [widgets] {
            g_lua.collectGarbage();
            for (const UIWidgetPtr& widget : *widgets) {
                const long count = widget.use_count();
                if (count != 1)
                    g_logger.warning("Widget '{}' destroyed but still have {} reference(s) left", widget->getId(), count - 1);
            }
        },
        1);
}
