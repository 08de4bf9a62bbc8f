#include "uihtmllayout.h"

#include <cstdint>
#include <utility>

#include <framework/core/eventdispatcher.h>

#include "initorder.h"
#include "uiwidget.h"

UIHtmlLayout g_htmlLayout BRISQUEL_INIT_ORDER(InitOrder::HtmlLayout);

void UIHtmlLayout::schedule(UIWidget& widget, uint64_t pendingBit)
{
    if (!widget.isOnHtml() || (pendingBit != UIWidget::PropHtmlFlowPending && pendingBit != UIWidget::PropHtmlSizePending))
        return;
    if (!widget.hasProp(UIWidget::PropHtmlFlowPending | UIWidget::PropHtmlSizePending))
        m_pending.push_back(widget.selfPtr());
    widget.setProp(pendingBit, true);
    if (!m_passScheduled)
        queuePass();
}

bool UIHtmlLayout::takeSizeTask(UIWidget& widget)
{
    if (!widget.hasProp(UIWidget::PropHtmlSizePending))
        return false;
    widget.setProp(UIWidget::PropHtmlSizePending, false);
    ++m_takenStamp;
    return true;
}

void UIHtmlLayout::queuePass()
{
    m_passScheduled = true;
    g_dispatcher.deferEventEx("HtmlLayoutPass", [this] { runPass(); });
}

void UIHtmlLayout::runPass()
{
    size_t processed = 0;
    int rounds = 0;
    bool stopped = false;
    while (!m_pending.empty() && rounds < MaxRoundsPerPass && !stopped) {
        UIWidgetList batch = std::exchange(m_pending, {});
        for (size_t i = 0; i < batch.size(); ++i) {
            if (processed >= MaxVisitsPerPass) {
                // The rest keeps its order ahead of what was scheduled meanwhile.
                UIWidgetList rest(std::make_move_iterator(batch.begin() + static_cast<std::ptrdiff_t>(i)), std::make_move_iterator(batch.end()));
                rest.insert(rest.end(), std::make_move_iterator(m_pending.begin()), std::make_move_iterator(m_pending.end()));
                m_pending = std::move(rest);
                stopped = true;
                break;
            }
            UIWidget& widget = *batch[i];
            if (!widget.isDestroyed()) {
                const bool size = widget.hasProp(UIWidget::PropHtmlSizePending);
                const bool flow = widget.hasProp(UIWidget::PropHtmlFlowPending);
                widget.setProp(UIWidget::PropHtmlSizePending | UIWidget::PropHtmlFlowPending, false);
                ++m_takenStamp;
                if (size)
                    runSizeTask(widget);
                if (flow)
                    runFlowTask(widget);
            }
            ++processed;
        }
        ++rounds;
    }
    m_lastPassVisits = processed;
    m_generation = m_generation == INT32_MAX ? 1 : m_generation + 1;
    if (m_pending.empty())
        m_passScheduled = false;
    else
        queuePass();
}

void UIHtmlLayout::runSizeTask(UIWidget& widget) const
{
    if (m_tasks.size)
        m_tasks.size(widget);
}

void UIHtmlLayout::runFlowTask(UIWidget& widget) const
{
    if (m_tasks.flow)
        m_tasks.flow(widget);
}

void UIHtmlLayout::terminate()
{
    for (const UIWidgetPtr& widget : m_pending)
        widget->setProp(UIWidget::PropHtmlSizePending | UIWidget::PropHtmlFlowPending, false);
    m_pending.clear();
    ++m_takenStamp;
    m_passScheduled = false;
}
