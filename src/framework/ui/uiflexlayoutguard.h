#pragma once

#include "uiflexremeasure.h"
#include "uiwidget.h"

// Holds one container's flex pass open: its running flag and one nesting
// level, both given back on every way out, exceptions included.
class FlexLayoutGuard
{
public:
    explicit FlexLayoutGuard(UIWidgetPtr container) : m_container(std::move(container))
    {
        m_container->setFlexLayoutRunning(true);
        FlexRemeasure::enter();
    }

    ~FlexLayoutGuard()
    {
        FlexRemeasure::flush();
        m_container->setFlexLayoutRunning(false);
        FlexRemeasure::leave();
    }

    FlexLayoutGuard(const FlexLayoutGuard&) = delete;
    FlexLayoutGuard& operator=(const FlexLayoutGuard&) = delete;

private:
    UIWidgetPtr m_container;
};
