#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <framework/net/asio.h>

#include <boost/asio/ssl/context.hpp>

#include <framework/http/httprequestargs.h>

// The I/O thread of g_http's requests and WebSockets, and the TLS settings
// they share. Stopping it ends every transfer still running without a report.
class HttpClient
{
public:
    using Completion = std::function<void(const std::shared_ptr<HttpResponse>&)>;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts the request; false when the client is stopping. The completion
    // runs once on the I/O thread.
    bool perform(const std::shared_ptr<HttpRequestArgs>& args, Completion completion);

    asio::io_context& getIoContext() { return m_ioContext; }
    // Made at the first secure connection: the TLS library's set-up and the
    // trusted certificates cost several MiB that a client without one never needs.
    asio::ssl::context& getTlsContext();

    void stop();

private:
    std::once_flag m_tlsMade;
    std::optional<asio::ssl::context> m_tlsContext;
    asio::io_context m_ioContext;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> m_guard;
    std::atomic<bool> m_stopping{ false };
    std::thread m_thread;
};
