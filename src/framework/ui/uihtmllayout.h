#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "uideclarations.h"

class UIWidget;

// The deferred layout of widgets made from HTML documents. Setters list a
// widget once with the task it needs (size or flow) and one pass is queued on
// the logic dispatcher; the pass runs the listed widgets' tasks in rounds, so
// that tasks scheduled while it runs settle in the same pass, up to a bound of
// rounds and visits per dispatcher turn. The tasks themselves belong to the
// HTML layer, which installs them at start-up. Logic thread only.
class UIHtmlLayout
{
public:
    using Task = void (*)(UIWidget& widget);
    struct Tasks
    {
        Task size{ nullptr };
        Task flow{ nullptr };
    };

    static constexpr int MaxRoundsPerPass = 48;
    static constexpr size_t MaxVisitsPerPass = 2048;

    void setTasks(Tasks tasks) { m_tasks = tasks; }
    const Tasks& getTasks() const { return m_tasks; }

    // Lists the widget (once) and queues a pass when none is queued.
    void schedule(UIWidget& widget, uint64_t pendingBit);
    void runPass();
    // Takes the widget's pending size task off it, for a caller that runs it
    // now: true when one was pending.
    bool takeSizeTask(UIWidget& widget);
    void runSizeTask(UIWidget& widget) const;
    void runFlowTask(UIWidget& widget) const;

    int32_t getGeneration() const { return m_generation; }
    bool isPassScheduled() const { return m_passScheduled; }
    size_t getPendingCount() const { return m_pending.size(); }
    // Widgets visited by the last pass that ran, destroyed ones included.
    size_t getLastPassVisits() const { return m_lastPassVisits; }
    // Moves on whenever a widget's pending tasks are taken off it: a widget
    // seen pending at one value is still pending while the value stays.
    uint64_t getTakenStamp() const { return m_takenStamp; }

    // Drops the pending widgets: the widget tree is going away.
    void terminate();

private:
    void queuePass();

    Tasks m_tasks;
    UIWidgetList m_pending;
    bool m_passScheduled{ false };
    // Lengths stored by a setter carry generation 0: counting starts above it,
    // so that the first pass does not take them as settled already.
    int32_t m_generation{ 1 };
    size_t m_lastPassVisits{ 0 };
    uint64_t m_takenStamp{ 0 };
};

extern UIHtmlLayout g_htmlLayout;
