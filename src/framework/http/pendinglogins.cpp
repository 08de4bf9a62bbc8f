#include "pendinglogins.h"

PendingLogins::Scope::Scope(std::atomic<bool>& cancel) : m_cancel(cancel)
{
    std::lock_guard lock(s_mutex);
    s_pending.insert(&m_cancel);
    if (s_cancelled)
        m_cancel = true;
}

PendingLogins::Scope::~Scope()
{
    std::lock_guard lock(s_mutex);
    s_pending.erase(&m_cancel);
}

void PendingLogins::cancelAll()
{
    std::lock_guard lock(s_mutex);
    s_cancelled = true;
    for (std::atomic<bool>* cancel : s_pending)
        *cancel = true;
}
