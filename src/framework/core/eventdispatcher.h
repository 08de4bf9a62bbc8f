#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <framework/stdext/threadchecker.h>

#include "event.h"
#include "scheduledevent.h"
#include "spinlock.h"

// Which thread a dispatcher serves; decides how its polls are filed in the
// statistics and whether main-thread adds run at once.
enum class DispatcherRole : uint8_t
{
    Logic,
    Draw,
    Graphics
};

// Work that any thread may post and that one thread at a time drains with
// `poll`. Producers write only into the queue of their own thread slot.
class EventDispatcher
{
public:
    explicit EventDispatcher(DispatcherRole role = DispatcherRole::Logic) : m_role(role) {}
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    void init();
    void poll();
    void shutdown();

    EventPtr addEvent(Event::Callback callback) { return addEventEx("Event", std::move(callback)); }
    EventPtr addEventEx(std::string name, Event::Callback callback);

    ScheduledEventPtr scheduleEvent(Event::Callback callback, int32_t delay) { return scheduleEventEx("ScheduledEvent", std::move(callback), delay); }
    ScheduledEventPtr scheduleEventEx(std::string name, Event::Callback callback, int32_t delay);

    ScheduledEventPtr cycleEvent(Event::Callback callback, int32_t delay) { return cycleEventEx("CycleEvent", std::move(callback), delay); }
    ScheduledEventPtr cycleEventEx(std::string name, Event::Callback callback, int32_t delay);

    void deferEvent(Event::Callback callback) { deferEventEx("DeferEvent", std::move(callback)); }
    void deferEventEx(std::string name, Event::Callback callback);

    bool isDisabled() const { return m_disabled.load(std::memory_order_acquire); }

    // How many polls have started; read by the polling thread's own callbacks
    // to tell one poll's work from the next.
    uint64_t getPollCount() const { return m_pollCount; }

    // The logic and graphics dispatchers are drained by one thread; debug
    // builds assert it. The first poll takes ownership, a bind hands it over
    // (the logic loop takes the logic dispatcher at its start), and a release
    // lets the next poller take it. The draw dispatcher moves between the
    // logic thread and the pool workers it waits for, so it is not checked.
    void bindPollThread() const { m_pollOwner.bindToCurrentThread(); }
    void releasePollThread() const { m_pollOwner.release(); }

private:
    // What a thread queue holds, so that a poll passes over empty queues
    // without taking their locks.
    enum PendingWork : uint8_t
    {
        PendingImmediate = 1, // events and scheduled events
        PendingDeferred = 2
    };

    struct alignas(64) ThreadQueue
    {
        explicit ThreadQueue(size_t slot);

        // Set by producers and cleared by the poller, both under the lock; read
        // unlocked by the poller, which sees a set bit at the latest on its next
        // poll. True when the queue held no work of that kind before.
        bool markPending(PendingWork work)
        {
            const uint8_t before = pending.load(std::memory_order_relaxed);
            pending.store(before | work, std::memory_order_relaxed);
            return (before & work) == 0;
        }
        bool hasPending(PendingWork work) const { return (pending.load(std::memory_order_relaxed) & work) != 0; }
        void clearPending(PendingWork work) { pending.store(pending.load(std::memory_order_relaxed) & ~work, std::memory_order_relaxed); }

        // The queue's bit in the dispatcher's masks.
        const uint64_t maskBit;
        alignas(64) SpinLock lock;
        std::atomic<uint8_t> pending{ 0 };
        alignas(64) std::vector<EventPtr> events;
        std::vector<Event> deferredEvents;
        std::vector<ScheduledEventPtr> scheduledEvents;
    };

    struct DueOrder
    {
        bool operator()(const ScheduledEventPtr& a, const ScheduledEventPtr& b) const { return a->dueTicks() < b->dueTicks(); }
    };

    // Which queues hold work of one kind, one bit per queue (queues 64 slots
    // apart share a bit). A producer sets its queue's bit when the queue's
    // work of that kind goes from none to some; a poll takes the mask whole and
    // visits only the queues it names, instead of reading every queue's line.
    struct alignas(64) PendingMasks
    {
        std::atomic<uint64_t> immediate{ 0 };
        std::atomic<uint64_t> deferred{ 0 };
    };

    ThreadQueue& getThreadQueue();
    // Marks the queue's work under its lock, and the mask when the queue had none.
    void markPending(ThreadQueue& queue, PendingWork work);
    // Calls visit(index) for each queue (or batch) that the bits name, in slot order up to 64 queues.
    template<typename Visit>
    void forEachMarked(uint64_t bits, Visit visit) const;
    ScheduledEventPtr addScheduled(std::string name, Event::Callback callback, int32_t delay, int32_t maxCycles);
    void takeImmediateEvents(ThreadQueue& queue, std::vector<EventPtr>& batch);
    bool hasImmediateEvents() const;
    void mergeEvents();
    void executeEvents();
    void executeScheduledEvents();
    void executeDeferredEvents();
    void requeueCycle(const ScheduledEventPtr& event);
    bool runsAtOnce() const;
    int pollStatsKind() const { return m_role == DispatcherRole::Logic ? 1 : 2; }

    const DispatcherRole m_role;
    [[no_unique_address]] stdext::ThreadOwner m_pollOwner;
    std::atomic<bool> m_disabled{ false };
    uint64_t m_pollCount{ 0 };
    // Built by init and never resized afterwards, so producers read it unlocked.
    std::vector<std::unique_ptr<ThreadQueue>> m_threadQueues;
    PendingMasks m_pendingMasks;
    // The batches holding events, as mask bits; touched only by the polling thread.
    uint64_t m_filledBatches{ 0 };
    // Touched only by the polling thread. One batch per thread queue, taken by
    // swapping lists under the queue's lock, so a poll copies no event there.
    std::vector<std::vector<EventPtr>> m_eventBatches;
    // What a pass that threw left, run ahead of the batches on the next pass.
    std::vector<EventPtr> m_eventList;
    std::vector<Event> m_deferredEvents;
    std::multiset<ScheduledEventPtr, DueOrder> m_scheduledEvents;
    std::vector<ScheduledEventPtr> m_incomingScheduled;
};

extern EventDispatcher g_dispatcher;
extern EventDispatcher g_drawDispatcher;
extern EventDispatcher g_graphicsDispatcher;

// The thread that ran static initialisation: the process's main thread.
extern int16_t g_mainThreadId;
