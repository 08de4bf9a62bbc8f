#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include <framework/core/eventdispatcher.h>
#include <framework/stdext/time.h>

// A cpp-httplib server (plain or TLS) on 127.0.0.1 at a free port, served on
// its own thread for the life of the object; it records the requests it got.
class LoopbackServer
{
public:
    struct Received
    {
        std::string method;
        std::string path;
        std::string body;
        httplib::Headers headers;
    };

    LoopbackServer() : m_server(std::make_unique<httplib::Server>()) { start(); }
    LoopbackServer(const std::string& certificate, const std::string& key)
        : m_server(std::make_unique<httplib::SSLServer>(certificate.c_str(), key.c_str()))
    {
        start();
    }
    ~LoopbackServer()
    {
        m_server->stop();
        if (m_thread.joinable())
            m_thread.join();
    }

    httplib::Server& server() { return *m_server; }
    int port() const { return m_port; }
    std::string url(const std::string& scheme, const std::string& path) const
    {
        return scheme + "://127.0.0.1:" + std::to_string(m_port) + path;
    }

    // Records every request; the handler answers it.
    void on(const std::string& pattern, std::function<void(const httplib::Request&, httplib::Response&)> handler)
    {
        const auto recording = [this, handler](const httplib::Request& request, httplib::Response& response) {
            {
                std::lock_guard lock(m_mutex);
                m_received.push_back({ request.method, request.path, request.body, request.headers });
            }
            handler(request, response);
        };
        m_server->Get(pattern, recording);
        m_server->Post(pattern, recording);
    }

    std::vector<Received> received()
    {
        std::lock_guard lock(m_mutex);
        return m_received;
    }

private:
    // The socket listens once bound: connections wait in its backlog until the loop runs.
    void start()
    {
        m_port = m_server->bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server->listen_after_bind(); });
        // A stop before the loop runs would be lost, and the join would wait forever.
        for (int i = 0; i < 500 && !m_server->is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    std::unique_ptr<httplib::Server> m_server;
    int m_port{ 0 };
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<Received> m_received;
};

// Polls the logic dispatcher until the condition holds, for at most the given time.
inline bool pollUntil(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    const int64_t end = stdext::millis() + timeoutMs;
    while (true) {
        g_dispatcher.poll();
        if (condition())
            return true;
        if (stdext::millis() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
