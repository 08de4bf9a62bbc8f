#include "uilayout.h"

#include <utility>

#include <framework/core/eventdispatcher.h>
#include <framework/stdext/logger.h>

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
    if (m_held > 0) {
        oweUpdate();
        return;
    }
    // The parent stays alive through its own layout update.
    const UIWidgetPtr parent = m_parentWidget;
    m_owed = false;
    m_updating = true;
    internalUpdate();
    parent->onLayoutUpdate();
    m_updating = false;
}

void UILayout::updateLater()
{
    if (m_updateDisabled > 0 || !m_parentWidget)
        return;
    m_wholePassPending = true;
    scheduleDeferredUpdate();
}

void UILayout::oweUpdate()
{
    m_owed = true;
    m_wholePassPending = true;
    if (m_owedScheduled)
        return;
    m_owedScheduled = true;
    g_dispatcher.deferEvent([self = sharedFromThis<UILayout>()] {
        self->m_owedScheduled = false;
        if (self->m_owed)
            self->runDeferredUpdate();
    });
}

void UILayout::scheduleDeferredUpdate()
{
    if (m_updateDisabled > 0 || m_updateScheduled || !m_parentWidget)
        return;
    g_dispatcher.deferEvent([self = sharedFromThis<UILayout>()] {
        self->m_updateScheduled = false;
        self->runDeferredUpdate();
    });
    m_updateScheduled = true;
}

// A pass that moves children asks for one more, which normally finds nothing
// left to change. Ties without a fixed point (a cycle of anchors, sizes that
// feed each other) would ask forever, and deferred events run until none are
// left: the poll would never return. So a layout runs a bounded number of
// deferred passes per poll; the rest wait for a fresh request.
void UILayout::runDeferredUpdate()
{
    constexpr uint16_t MaxDeferredPassesPerPoll = 256;
    const uint64_t poll = g_dispatcher.getPollCount();
    if (poll != m_deferredPoll) {
        m_deferredPoll = poll;
        m_deferredPasses = 0;
    }
    if (m_deferredPasses >= MaxDeferredPassesPerPoll) {
        if (!m_reportedUnsettled && m_parentWidget) {
            m_reportedUnsettled = true;
            g_logger.error("The layout of widget '{}' does not settle: its children keep moving each pass", m_parentWidget->getId());
        }
        return;
    }
    ++m_deferredPasses;
    update();
}
