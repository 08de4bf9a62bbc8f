#include "pendinglogins.h"

#include <system_error>

#include <framework/stdext/logger.h>

PendingLogins::Scope::Scope(std::atomic<bool>& cancel) : m_cancel(cancel)
{
    std::lock_guard lock(s_state.mutex);
    s_state.pending.insert(&m_cancel);
    if (s_cancelled)
        m_cancel = true;
}

PendingLogins::Scope::~Scope()
{
    std::lock_guard lock(s_state.mutex);
    s_state.pending.erase(&m_cancel);
}

PendingLogins::State::~State()
{
    for (std::atomic<bool>* cancel : pending)
        *cancel = true;
    for (Thread& thread : threads)
        thread.thread.join();
}

bool PendingLogins::start(std::function<void()> login)
{
    std::list<Thread> ended;
    bool started = false;
    {
        std::lock_guard lock(s_state.mutex);
        for (auto it = s_state.threads.begin(); it != s_state.threads.end();) {
            const auto next = std::next(it);
            if (*it->ended)
                ended.splice(ended.end(), s_state.threads, it);
            it = next;
        }
        if (!s_cancelled) {
            auto flag = std::make_shared<std::atomic<bool>>(false);
            try {
                std::thread thread([login = std::move(login), flag]() mutable {
                    login();
                    // What the login held goes before the thread counts as ended.
                    login = nullptr;
                    *flag = true;
                });
                s_state.threads.push_back({ std::move(thread), std::move(flag) });
                started = true;
            } catch (const std::system_error& e) {
                g_logger.error("A login could not start: {}", e.what());
            }
        }
    }
    // Their work is done: each join waits only for its thread to return.
    for (Thread& thread : ended)
        thread.thread.join();
    return started;
}

void PendingLogins::cancelAll()
{
    std::list<Thread> threads;
    {
        std::lock_guard lock(s_state.mutex);
        s_cancelled = true;
        for (std::atomic<bool>* cancel : s_state.pending)
            *cancel = true;
        threads.swap(s_state.threads);
    }
    // Outside the lock: an ending login leaves its scope under it.
    for (Thread& thread : threads)
        thread.thread.join();
}

size_t PendingLogins::running()
{
    std::lock_guard lock(s_state.mutex);
    size_t count = 0;
    for (const Thread& thread : s_state.threads)
        count += *thread.ended ? 0 : 1;
    return count;
}
