#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include <framework/net/asio.h>

class Proxy;
class Session;

// What the relay connections and relayed sessions share: the I/O context they
// run on (the proxy thread), the set of started proxies, the session registry
// and the clock their time-outs read. The registries are touched only on the
// proxy thread.
class RelayContext
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Clock = std::function<TimePoint()>;

    explicit RelayContext(asio::io_context& ioContext);

    asio::io_context& getIoContext() { return m_ioContext; }

    std::set<std::shared_ptr<Proxy>>& getStartedProxies() { return m_startedProxies; }
    void registerSession(uint32_t id, const std::shared_ptr<Session>& session) { m_sessions[id] = session; }
    void unregisterSession(uint32_t id) { m_sessions.erase(id); }
    std::shared_ptr<Session> findSession(uint32_t id) const;

    TimePoint now() const { return m_clock ? m_clock() : std::chrono::steady_clock::now(); }
    // Another clock for the time-outs (tests); none restores the monotonic clock.
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // Fixed once per run: the low bits of the monotonic clock at start.
    static uint32_t instanceId();

private:
    asio::io_context& m_ioContext;
    std::set<std::shared_ptr<Proxy>> m_startedProxies;
    std::map<uint32_t, std::weak_ptr<Session>> m_sessions;
    Clock m_clock;
};
