#pragma once

#include <cstdint>
#include <optional>
#include <thread>

#include <framework/net/asio.h>

// The proxy connections run on a thread of their own with their own I/O context.
class ProxyManager
{
public:
    ProxyManager();
    ~ProxyManager();
    ProxyManager(const ProxyManager&) = delete;
    ProxyManager& operator=(const ProxyManager&) = delete;

    void init();
    void terminate();

    bool isRunning() const { return m_running; }
    uint32_t getMaxActiveProxies() const { return m_maxActiveProxies; }
    void setMaxActiveProxies(uint32_t count) { m_maxActiveProxies = count; }

private:
    asio::io_context m_ioContext;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> m_guard;
    bool m_running{ false };
    std::thread m_thread;
    uint32_t m_maxActiveProxies{ 2 };
};

extern ProxyManager g_proxy;
