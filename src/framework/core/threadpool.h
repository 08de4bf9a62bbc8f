#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

// The process-wide worker pool: tasks start in the order they were queued;
// destruction waits for every queued and running task, then joins the workers.
class ThreadPool
{
public:
    explicit ThreadPool(unsigned threadCount);
    ~ThreadPool();

    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Hardware threads minus one, clamped to [2, 12]; 2 when the count is unknown (0).
    static unsigned workerCountFor(unsigned hardwareThreads);
    static unsigned defaultWorkerCount();

    unsigned getThreadCount() const { return static_cast<unsigned>(m_workers.size()); }

    template<typename F>
    auto submit(F&& task) -> std::future<std::invoke_result_t<std::decay_t<F>>>
    {
        using Result = std::invoke_result_t<std::decay_t<F>>;
        // std::function needs a copyable target; the packaged task is not.
        auto packaged = std::make_shared<std::packaged_task<Result()>>(std::forward<F>(task));
        std::future<Result> future = packaged->get_future();
        push([packaged] { (*packaged)(); });
        return future;
    }

    template<typename F>
    void detach(F&& task) { push(std::function<void()>(std::forward<F>(task))); }

    // Returns when the queue is empty and no task is running.
    void waitForTasks();

private:
    void push(std::function<void()> task);
    void workerLoop();

    std::vector<std::thread> m_workers;
    std::deque<std::function<void()>> m_queue;
    std::mutex m_mutex;
    std::condition_variable m_taskAvailable;
    std::condition_variable m_tasksDone;
    size_t m_running{ 0 };
    bool m_stopping{ false };
};

// Created during static initialisation; empty after terminateThreadPool.
extern std::unique_ptr<ThreadPool> g_threadPool;

// Detaches the global pool, waits for all its tasks and joins its workers.
void terminateThreadPool();
