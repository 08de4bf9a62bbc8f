#include "relaycontext.h"

RelayContext::RelayContext(asio::io_context& ioContext) : m_ioContext(ioContext) {}

std::shared_ptr<Session> RelayContext::findSession(uint32_t id) const
{
    const auto found = m_sessions.find(id);
    return found == m_sessions.end() ? nullptr : found->second.lock();
}

uint32_t RelayContext::instanceId()
{
    static const uint32_t id = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return id;
}
