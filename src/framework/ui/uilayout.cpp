#include "uilayout.h"

#include <utility>

#include <framework/core/eventdispatcher.h>

#include "uiwidget.h"

UILayout::UILayout(UIWidgetPtr parentWidget) : m_parentWidget(std::move(parentWidget)) {}

UILayout::~UILayout() = default;

void UILayout::setParent(UIWidgetPtr parentWidget) { m_parentWidget = std::move(parentWidget); }

void UILayout::update()
{
    if (!m_parentWidget || m_updateDisabled > 0)
        return;
    if (m_updating) {
        updateLater();
        return;
    }
    // The parent stays alive through its own layout update.
    const UIWidgetPtr parent = m_parentWidget;
    m_updating = true;
    internalUpdate();
    parent->onLayoutUpdate();
    m_updating = false;
}

void UILayout::updateLater()
{
    if (m_updateDisabled > 0 || m_updateScheduled || !m_parentWidget)
        return;
    g_dispatcher.deferEvent([self = sharedFromThis<UILayout>()] {
        self->m_updateScheduled = false;
        self->update();
    });
    m_updateScheduled = true;
}
