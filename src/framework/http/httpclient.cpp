#include "httpclient.h"

#include <framework/http/httprequestsession.h>
#include <framework/http/tlstrust.h>
#include <framework/stdext/logger.h>

HttpClient::HttpClient()
{
    m_guard.emplace(asio::make_work_guard(m_ioContext));
    m_thread = std::thread([this] {
        for (;;) {
            try {
                m_ioContext.run();
                return;
            } catch (const std::exception& e) {
                g_logger.error("HTTP client: {}", e.what());
            }
        }
    });
}

asio::ssl::context& HttpClient::getTlsContext()
{
    std::call_once(m_tlsMade, [this] {
        m_tlsContext.emplace(asio::ssl::context::tls_client);
        if (!TlsTrust::configure(m_tlsContext->native_handle()))
            g_logger.error("The TLS settings of the HTTP client could not be made: secure requests will fail");
    });
    return *m_tlsContext;
}

HttpClient::~HttpClient()
{
    stop();
}

void HttpClient::stop()
{
    if (m_stopping.exchange(true))
        return;
    m_guard.reset();
    m_ioContext.stop();
    if (m_thread.joinable())
        m_thread.join();
}

bool HttpClient::perform(const std::shared_ptr<HttpRequestArgs>& args, Completion completion)
{
    if (m_stopping)
        return false;
    HttpRequestSession::start(*this, args, std::move(completion));
    return true;
}
