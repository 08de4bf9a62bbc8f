#include "threadpool.h"

#include <framework/core/initorder.h>

#include <algorithm>
#include <exception>

#include <framework/stdext/logger.h>

std::unique_ptr<ThreadPool> g_threadPool BRISQUEL_INIT_ORDER(InitOrder::ThreadPool) = std::make_unique<ThreadPool>(ThreadPool::defaultWorkerCount());

void terminateThreadPool()
{
    std::unique_ptr<ThreadPool> pool = std::move(g_threadPool);
    pool.reset();
}

ThreadPool::ThreadPool(unsigned threadCount)
{
    threadCount = std::max(threadCount, 1u);
    m_workers.reserve(threadCount);
    for (unsigned i = 0; i < threadCount; ++i)
        m_workers.emplace_back([this] { workerLoop(); });
}

ThreadPool::~ThreadPool()
{
    waitForTasks();
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_taskAvailable.notify_all();
    for (auto& worker : m_workers)
        worker.join();
}

unsigned ThreadPool::workerCountFor(unsigned hardwareThreads)
{
    if (hardwareThreads == 0)
        return 2;
    return std::clamp(hardwareThreads - 1, 2u, 12u);
}

unsigned ThreadPool::defaultWorkerCount() { return workerCountFor(std::thread::hardware_concurrency()); }

void ThreadPool::waitForTasks()
{
    std::unique_lock lock(m_mutex);
    m_tasksDone.wait(lock, [this] { return m_queue.empty() && m_running == 0; });
}

void ThreadPool::push(std::function<void()> task)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(task));
    }
    m_taskAvailable.notify_one();
}

void ThreadPool::workerLoop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_taskAvailable.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty())
            return; // stopping, and nothing left
        std::function<void()> task = std::move(m_queue.front());
        m_queue.pop_front();
        ++m_running;
        lock.unlock();
        try {
            task();
        } catch (const std::exception& e) {
            g_logger.error("Unhandled exception in a worker task: {}", e.what());
        } catch (...) {
            g_logger.error("Unhandled exception in a worker task: {}", "unknown");
        }
        task = nullptr; // release what the task captured before reporting it done
        lock.lock();
        --m_running;
        if (m_running == 0 && m_queue.empty())
            m_tasksDone.notify_all();
    }
}
