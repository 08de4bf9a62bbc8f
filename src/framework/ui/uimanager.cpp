#include "uimanager.h"

#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/graphics.h>
#include <framework/ui/initorder.h>

#include "uiwidget.h"

UIManager g_ui BRISQUEL_INIT_ORDER(InitOrder::Ui);

void UIManager::init()
{
    m_rootWidget = std::make_shared<UIWidget>();
    m_rootWidget->setId("root");
    m_mouseReceiver = m_rootWidget;
    m_keyboardReceiver = m_rootWidget;
    m_rootSize = {};
}

void UIManager::terminate()
{
    m_hoveredWidget = nullptr;
    m_pressedWidget = nullptr;
    m_draggingWidget = nullptr;
    m_mouseReceiver = nullptr;
    m_keyboardReceiver = nullptr;
    m_styles.clear();
    if (m_rootWidget)
        m_rootWidget->destroy();
    m_rootWidget = nullptr;
    m_rootSize = {};
}

void UIManager::resize(const Size& size)
{
    if (!m_rootWidget)
        return;
    m_rootSize = size;
    m_rootWidget->setSize(size);
}

void UIManager::inputEvent(const InputEvent&) { ++m_inputEvents; }

void UIManager::render()
{
    // The interface's picture is scaled up to the whole window.
    const Size screen = g_graphics.getViewportSize();
    g_atlas.preDraw(DrawPoolType::FOREGROUND, nullptr, nullptr, Rect(0, 0, screen.width(), screen.height()));
    m_renders.fetch_add(1, std::memory_order_relaxed);
}

namespace
{
    void replaceRecord(UIWidgetPtr& record, const UIWidgetPtr& widget, Fw::WidgetState state)
    {
        if (record == widget)
            return;
        const UIWidgetPtr old = std::exchange(record, widget);
        if (old)
            old->updateState(state);
        if (widget)
            widget->updateState(state);
    }
}

void UIManager::setHoveredWidget(const UIWidgetPtr& widget)
{
    const UIWidgetPtr old = m_hoveredWidget;
    replaceRecord(m_hoveredWidget, widget, Fw::HoverState);
    if (old != m_hoveredWidget) {
        if (old)
            old->onHoverChange(false);
        if (m_hoveredWidget)
            m_hoveredWidget->onHoverChange(true);
    }
}

void UIManager::setPressedWidget(const UIWidgetPtr& widget) { replaceRecord(m_pressedWidget, widget, Fw::PressedState); }

void UIManager::setDraggingWidget(const UIWidgetPtr& widget) { replaceRecord(m_draggingWidget, widget, Fw::DraggingState); }

QVMLNodePtr UIManager::getStyle(std::string_view name) const
{
    const auto it = m_styles.find(absl::string_view(name.data(), name.size()));
    return it == m_styles.end() ? nullptr : it->second;
}

void UIManager::addStyle(const std::string& name, const QVMLNodePtr& style) { m_styles[name] = style; }

void UIManager::onWidgetDestroy(const UIWidgetPtr& widget)
{
    if (m_hoveredWidget == widget)
        m_hoveredWidget = nullptr;
    if (m_pressedWidget == widget)
        m_pressedWidget = nullptr;
    if (m_draggingWidget == widget)
        m_draggingWidget = nullptr;
    if (m_mouseReceiver == widget)
        m_mouseReceiver = m_rootWidget;
    if (m_keyboardReceiver == widget)
        m_keyboardReceiver = m_rootWidget;
}
