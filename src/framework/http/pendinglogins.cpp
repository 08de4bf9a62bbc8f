#include "pendinglogins.h"

#include <sys/socket.h>
#include <unistd.h>

PendingLogins::Scope::Scope()
{
    std::lock_guard lock(s_mutex);
    m_id = s_nextId++;
    s_sockets[m_id];
}

PendingLogins::Scope::~Scope()
{
    std::lock_guard lock(s_mutex);
    if (const auto found = s_sockets.find(m_id); found != s_sockets.end()) {
        for (const int copy : found->second)
            ::close(copy);
        s_sockets.erase(found);
    }
}

void PendingLogins::Scope::adopt(int socket)
{
    const int copy = ::dup(socket);
    if (copy < 0)
        return;
    std::lock_guard lock(s_mutex);
    s_sockets[m_id].push_back(copy);
    if (s_cancelled)
        ::shutdown(copy, SHUT_RDWR);
}

void PendingLogins::cancelAll()
{
    std::lock_guard lock(s_mutex);
    s_cancelled = true;
    for (const auto& [id, copies] : s_sockets)
        for (const int copy : copies)
            ::shutdown(copy, SHUT_RDWR);
}
