#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <memory>

#include <framework/net/asio.h>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/steady_timer.hpp>

#include <framework/http/httprequestargs.h>
#include <framework/http/httpurl.h>

class HttpClient;

// One request on the client's I/O thread: resolve, connect, TLS with the
// server's certificate and host name verified, send, read the answer with
// progress, and follow a bounded number of redirects. A watch on the cancel
// flag and the transfer deadline closes the connection when either trips.
class HttpRequestSession : public std::enable_shared_from_this<HttpRequestSession>
{
public:
    using Completion = std::function<void(const std::shared_ptr<HttpResponse>&)>;

    static void start(HttpClient& client, std::shared_ptr<HttpRequestArgs> args, Completion completion);

    HttpRequestSession(HttpClient& client, std::shared_ptr<HttpRequestArgs> args, Completion completion);

private:
    asio::awaitable<void> run();
    // One exchange with one server; fills the response or its error.
    asio::awaitable<void> exchange(const HttpUrl& url, const std::string& verb, const std::string& body, HttpResponse& response);
    template<typename Stream>
    asio::awaitable<void> transfer(Stream& stream, const HttpUrl& url, const std::string& verb, const std::string& body,
                                   HttpResponse& response);
    // The first URL's scheme, host and port: a redirect elsewhere gets no credentials.
    bool sameOrigin(const HttpUrl& url) const;
    bool carriesCredentials(std::string_view name) const;
    void watch();
    void fail(HttpResponse& response, int code, const std::string& message) const;

    HttpClient& m_client;
    std::shared_ptr<HttpRequestArgs> m_args;
    Completion m_completion;
    asio::steady_timer m_watch;
    asio::steady_timer::time_point m_deadline;
    // Closes the connection in use; empty while there is none.
    std::function<void()> m_abort;
    HttpUrl m_origin;
    // The last answer's redirect target.
    std::string m_location;
    bool m_timedOut{ false };
    bool m_done{ false };
};
