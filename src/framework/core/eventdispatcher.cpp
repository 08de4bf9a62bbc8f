#include "eventdispatcher.h"

#include <framework/core/initorder.h>

#include <bit>
#include <mutex>
#include <utility>

#include <framework/stdext/exception.h>
#include <framework/stdext/logger.h>
#include <framework/stdext/thread.h>

#include <framework/stdext/stats.h>
#include <framework/stdext/statsscope.h>
#include "eventblockpool.h"
#include "threadpool.h"

int16_t g_mainThreadId = stdext::getThreadId();

EventDispatcher g_dispatcher BRISQUEL_INIT_ORDER(InitOrder::Dispatchers){ DispatcherRole::Logic };
EventDispatcher g_drawDispatcher BRISQUEL_INIT_ORDER(InitOrder::Dispatchers){ DispatcherRole::Draw };
EventDispatcher g_graphicsDispatcher BRISQUEL_INIT_ORDER(InitOrder::Dispatchers){ DispatcherRole::Graphics };

// A shared event's block holds its two counts and the counts' table pointer
// besides the event; one that outgrew the pool's blocks would quietly take
// the allocator's path.
static_assert(sizeof(Event) + 16 <= EventBlockPool::BlockSize && sizeof(ScheduledEvent) + 16 <= EventBlockPool::BlockSize);

namespace
{
    constexpr size_t ReservedEvents = 2000;

    // A list reserves its room at its first event, not when its queue is
    // made: most of the pool's threads never post one to a dispatcher.
    template<typename T>
    void reserveAtFirst(std::vector<T>& list)
    {
        if (list.capacity() == 0)
            list.reserve(ReservedEvents);
    }
    constexpr int EventStatsKind = 3;
    // Passes of the shutdown over events added while it runs. The clock stands
    // still by then, so an event that adds itself again each time (the walk of
    // a creature the camera follows) would never let the exit end.
    constexpr int MaxShutdownPasses = 100;

    void executeTimed(Event& event)
    {
        // Checked here too: a paused scope still costs two calls per event.
        if (g_stats.isPaused()) {
            event.execute();
            return;
        }
        const StatsScope timing(EventStatsKind, event.getName());
        event.execute();
    }

    constexpr size_t MaskBits = 64;

    uint64_t maskBitOf(size_t slot) { return uint64_t{ 1 } << (slot % MaskBits); }

    // Runs the list in order and empties it. When a callback throws, the events
    // that already ran are dropped and the rest wait for the next pass.
    template<typename List, typename Run>
    void runList(List& list, Run run)
    {
        size_t index = 0;
        try {
            for (; index < list.size(); ++index)
                run(list[index]);
        } catch (...) {
            list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(index + 1));
            throw;
        }
        list.clear();
    }
}

EventDispatcher::ThreadQueue::ThreadQueue(size_t slot) : maskBit(maskBitOf(slot)) {}

void EventDispatcher::init()
{
    if (!m_threadQueues.empty())
        return;
    const size_t count = g_threadPool ? g_threadPool->getThreadCount() : ThreadPool::defaultWorkerCount();
    m_threadQueues.reserve(count);
    for (size_t i = 0; i < count; ++i)
        m_threadQueues.push_back(std::make_unique<ThreadQueue>(i));
    // The batches start empty: each takes its queue's reserved list at the first swap.
    m_eventBatches.resize(count);
    m_incomingScheduled.reserve(ReservedEvents);
}

EventDispatcher::ThreadQueue& EventDispatcher::getThreadQueue()
{
    if (m_threadQueues.empty())
        throw stdext::exception("event dispatcher used before init");
    const auto slot = static_cast<uint16_t>(stdext::getThreadId()) % m_threadQueues.size();
    return *m_threadQueues[slot];
}

namespace
{
    // The bits marked since the last take; a plain read first, so that a poll
    // with nothing marked makes no locked exchange.
    uint64_t takeMarked(std::atomic<uint64_t>& mask)
    {
        if (mask.load(std::memory_order_relaxed) == 0)
            return 0;
        return mask.exchange(0, std::memory_order_acquire);
    }
}

void EventDispatcher::markPending(ThreadQueue& queue, PendingWork work)
{
    // Released after the queue's own mark, so a poll that takes the bit sees the mark.
    if (queue.markPending(work)) {
        auto& mask = work == PendingDeferred ? m_pendingMasks.deferred : m_pendingMasks.immediate;
        mask.fetch_or(queue.maskBit, std::memory_order_release);
    }
}

template<typename Visit>
void EventDispatcher::forEachMarked(uint64_t bits, Visit visit) const
{
    const size_t count = m_threadQueues.size();
    for (; bits != 0; bits &= bits - 1) {
        for (auto index = static_cast<size_t>(std::countr_zero(bits)); index < count; index += MaskBits)
            visit(index);
    }
}

bool EventDispatcher::runsAtOnce() const
{
    return m_role == DispatcherRole::Graphics && stdext::getThreadId() == g_mainThreadId;
}

EventPtr EventDispatcher::addEventEx(std::string name, Event::Callback callback)
{
    if (isDisabled())
        return std::make_shared<Event>("Event", nullptr);

    if (runsAtOnce()) {
        if (callback)
            callback();
        return std::make_shared<Event>("Event", nullptr);
    }

    ThreadQueue& queue = getThreadQueue();
    auto event = std::allocate_shared<Event>(EventBlockAllocator<Event>(), std::move(name), std::move(callback));
    {
        const std::lock_guard guard(queue.lock);
        // Checked under the lock: shutdown empties each queue under it after disabling.
        if (!isDisabled()) {
            reserveAtFirst(queue.events);
            queue.events.push_back(event);
            markPending(queue, PendingImmediate);
            return event;
        }
    }
    return std::make_shared<Event>("Event", nullptr);
}

ScheduledEventPtr EventDispatcher::addScheduled(std::string name, Event::Callback callback, int32_t delay, int32_t maxCycles)
{
    if (isDisabled())
        return std::make_shared<ScheduledEvent>(std::move(name), nullptr, delay, maxCycles);

    ThreadQueue& queue = getThreadQueue();
    auto event = std::allocate_shared<ScheduledEvent>(EventBlockAllocator<ScheduledEvent>(), std::move(name), std::move(callback),
                                                      delay, maxCycles);
    {
        const std::lock_guard guard(queue.lock);
        if (!isDisabled()) {
            reserveAtFirst(queue.scheduledEvents);
            queue.scheduledEvents.push_back(event);
            markPending(queue, PendingImmediate);
            return event;
        }
    }
    return std::make_shared<ScheduledEvent>(event->getName(), nullptr, delay, maxCycles);
}

ScheduledEventPtr EventDispatcher::scheduleEventEx(std::string name, Event::Callback callback, int32_t delay)
{
    return addScheduled(std::move(name), std::move(callback), delay, 1);
}

ScheduledEventPtr EventDispatcher::cycleEventEx(std::string name, Event::Callback callback, int32_t delay)
{
    return addScheduled(std::move(name), std::move(callback), delay, 0);
}

void EventDispatcher::deferEventEx(std::string name, Event::Callback callback)
{
    if (isDisabled())
        return;

    ThreadQueue& queue = getThreadQueue();
    Event event(std::move(name), std::move(callback));
    const std::lock_guard guard(queue.lock);
    if (!isDisabled()) {
        queue.deferredEvents.push_back(std::move(event));
        markPending(queue, PendingDeferred);
    }
}

void EventDispatcher::takeImmediateEvents(ThreadQueue& queue, std::vector<EventPtr>& batch)
{
    // Called with the queue locked. The queue gets the batch's emptied list,
    // whose storage stays reserved; a batch that still holds events (a pass
    // threw) keeps them first.
    if (batch.empty()) {
        batch.swap(queue.events);
    } else {
        for (auto& event : queue.events)
            batch.push_back(std::move(event));
        queue.events.clear();
    }
    if (queue.scheduledEvents.empty())
        queue.clearPending(PendingImmediate);
}

void EventDispatcher::mergeEvents()
{
    // Taken before the queues are locked: a queue that gets work after its
    // lock is released here marks its bit again for the next poll.
    const uint64_t marked = takeMarked(m_pendingMasks.immediate);
    forEachMarked(marked, [this](size_t i) {
        ThreadQueue& queue = *m_threadQueues[i];
        if (!queue.hasPending(PendingImmediate))
            return;
        {
            const std::lock_guard guard(queue.lock);
            takeImmediateEvents(queue, m_eventBatches[i]);
            if (!m_eventBatches[i].empty())
                m_filledBatches |= queue.maskBit;
            if (queue.scheduledEvents.empty())
                return;
            // The queue gets the spare list's reserved storage in exchange.
            m_incomingScheduled.swap(queue.scheduledEvents);
            queue.clearPending(PendingImmediate);
        }
        // Inserted outside the lock: the set allocates.
        for (auto& event : m_incomingScheduled)
            m_scheduledEvents.insert(std::move(event));
        m_incomingScheduled.clear();
    });
}

bool EventDispatcher::hasImmediateEvents() const
{
    if (!m_eventList.empty())
        return true;
    for (const auto& batch : m_eventBatches) {
        if (!batch.empty())
            return true;
    }
    return false;
}

void EventDispatcher::executeEvents()
{
    const auto run = [](const EventPtr& event) { executeTimed(*event); };
    if (!m_eventList.empty())
        runList(m_eventList, run);
    // Every batch that holds events has its bit set.
    const uint64_t filled = std::exchange(m_filledBatches, 0);
    forEachMarked(filled, [this, &run](size_t i) {
        auto& batch = m_eventBatches[i];
        if (batch.empty())
            return;
        try {
            runList(batch, run);
        } catch (...) {
            // The rest keeps its order and runs before anything newer; the
            // batches that already ran are empty.
            for (auto& rest : m_eventBatches) {
                for (auto& event : rest)
                    m_eventList.push_back(std::move(event));
                rest.clear();
            }
            throw;
        }
    });
}

void EventDispatcher::requeueCycle(const ScheduledEventPtr& event)
{
    if (!event->nextCycle())
        return;
    ThreadQueue& queue = getThreadQueue();
    const std::lock_guard guard(queue.lock);
    if (!isDisabled()) {
        queue.scheduledEvents.push_back(event);
        markPending(queue, PendingImmediate);
    }
}

void EventDispatcher::executeScheduledEvents()
{
    // Each due event leaves the set before it runs, so its due time can move
    // on without disturbing the set's order, and one whose callback throws never runs twice.
    while (!m_scheduledEvents.empty() && (*m_scheduledEvents.begin())->isDue()) {
        const ScheduledEventPtr event = std::move(m_scheduledEvents.extract(m_scheduledEvents.begin()).value());
        try {
            executeTimed(*event);
        } catch (...) {
            requeueCycle(event);
            throw;
        }
        requeueCycle(event);
    }
}

void EventDispatcher::executeDeferredEvents()
{
    for (;;) {
        if (!m_deferredEvents.empty())
            runList(m_deferredEvents, [](Event& event) { executeTimed(event); });

        const uint64_t marked = takeMarked(m_pendingMasks.deferred);
        forEachMarked(marked, [this](size_t i) {
            ThreadQueue& queue = *m_threadQueues[i];
            if (!queue.hasPending(PendingDeferred))
                return;
            const std::lock_guard guard(queue.lock);
            if (queue.deferredEvents.size() > m_deferredEvents.size())
                queue.deferredEvents.swap(m_deferredEvents);
            for (auto& event : queue.deferredEvents)
                m_deferredEvents.push_back(std::move(event));
            queue.deferredEvents.clear();
            queue.clearPending(PendingDeferred);
        });
        if (m_deferredEvents.empty())
            return;
    }
}

void EventDispatcher::poll()
{
    if (m_role != DispatcherRole::Draw)
        m_pollOwner.check(m_role == DispatcherRole::Logic ? "the logic dispatcher's poll" : "the graphics dispatcher's poll");
    const StatsScope timing(pollStatsKind(), "PollDispatcher");
    ++m_pollCount;
    mergeEvents();
    executeEvents();
    executeScheduledEvents();
    executeDeferredEvents();
}

void EventDispatcher::shutdown()
{
    // Pending immediate events run, including those they add in turn, for a
    // bounded number of passes.
    int passes = 0;
    do {
        executeEvents();
        for (size_t i = 0; i < m_threadQueues.size(); ++i) {
            ThreadQueue& queue = *m_threadQueues[i];
            const std::lock_guard guard(queue.lock);
            takeImmediateEvents(queue, m_eventBatches[i]);
            if (!m_eventBatches[i].empty())
                m_filledBatches |= queue.maskBit;
        }
    } while (hasImmediateEvents() && ++passes < MaxShutdownPasses);

    // What is still added after the last pass is dropped; destroyed once
    // adding is disabled, so their owners' destructors queue nothing.
    std::vector<EventPtr> dropped;
    dropped.swap(m_eventList);
    for (auto& batch : m_eventBatches) {
        for (auto& event : batch)
            dropped.push_back(std::move(event));
        batch.clear();
    }
    m_filledBatches = 0;
    if (!dropped.empty())
        g_logger.warning("EventDispatcher: shutdown dropped {} events still being added after {} passes", dropped.size(), MaxShutdownPasses);

    m_disabled.store(true, std::memory_order_release);

    // Dropped events never run: their callbacks are released, so an owner
    // that keeps its event as a handle (a text's expiry, a walk step) is not
    // kept alive by it.
    for (const ScheduledEventPtr& event : m_scheduledEvents)
        event->cancel();
    for (const EventPtr& event : dropped)
        event->cancel();
    m_scheduledEvents.clear();
    m_deferredEvents.clear();
    // The queues stay (emptied) so that a late producer on another thread
    // never touches freed memory; what they held is released outside the lock.
    for (const auto& queue : m_threadQueues) {
        std::vector<EventPtr> events;
        std::vector<Event> deferredEvents;
        std::vector<ScheduledEventPtr> scheduledEvents;
        {
            const std::lock_guard guard(queue->lock);
            events.swap(queue->events);
            deferredEvents.swap(queue->deferredEvents);
            scheduledEvents.swap(queue->scheduledEvents);
        }
        for (const EventPtr& event : events)
            event->cancel();
        for (const ScheduledEventPtr& event : scheduledEvents)
            event->cancel();
    }
}
