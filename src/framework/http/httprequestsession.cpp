#include "httprequestsession.h"

#include <algorithm>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <fmt/format.h>

#include <framework/http/httpclient.h>
#include <framework/http/tlsverification.h>

namespace beast = boost::beast;
namespace http = beast::http;
using boost::system::error_code;

namespace
{
    constexpr auto WatchPeriod = std::chrono::milliseconds(20);

    bool isRedirect(int status)
    {
        return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    }

    // One string of the body; each block is released once copied, so little more than the body is held.
    std::string takeBody(beast::multi_buffer& blocks)
    {
        std::string body;
        body.reserve(blocks.size());
        while (blocks.size() > 0) {
            const auto first = *blocks.data().begin();
            body.append(static_cast<const char*>(first.data()), first.size());
            blocks.consume(first.size());
        }
        return body;
    }

    std::string_view view(beast::string_view text) { return { text.data(), text.size() }; }

    int32_t clampedSize(uint64_t size)
    {
        return size > static_cast<uint64_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(size);
    }
}

void HttpRequestSession::start(HttpClient& client, std::shared_ptr<HttpRequestArgs> args, Completion completion)
{
    auto session = std::make_shared<HttpRequestSession>(client, std::move(args), std::move(completion));
    asio::co_spawn(client.getIoContext(), [session]() -> asio::awaitable<void> { co_await session->run(); }, asio::detached);
}

HttpRequestSession::HttpRequestSession(HttpClient& client, std::shared_ptr<HttpRequestArgs> args, Completion completion)
    : m_client(client), m_args(std::move(args)), m_completion(std::move(completion)), m_watch(client.getIoContext())
{}

void HttpRequestSession::fail(HttpResponse& response, int code, const std::string& message) const
{
    if (m_args->cancel) {
        response.errorCode = HttpErrorCancelled;
        response.errorMessage.clear();
    } else if (m_timedOut || code == HttpErrorTimeout) {
        response.errorCode = HttpErrorTimeout;
        response.errorMessage = "timed out";
    } else {
        response.errorCode = code;
        response.errorMessage = message;
    }
}

bool HttpRequestSession::sameOrigin(const HttpUrl& url) const
{
    return url.scheme == m_origin.scheme && url.port == m_origin.port && HttpHeaders::sameName(url.host, m_origin.host);
}

bool HttpRequestSession::carriesCredentials(std::string_view name) const
{
    if (HttpHeaders::sameName(name, "Authorization") || HttpHeaders::sameName(name, "Cookie") || HttpHeaders::sameName(name, "Proxy-Authorization"))
        return true;
    return std::any_of(m_args->credentialHeaders.begin(), m_args->credentialHeaders.end(),
                       [&](const std::string& credential) { return HttpHeaders::sameName(name, credential); });
}

void HttpRequestSession::watch()
{
    m_watch.expires_after(WatchPeriod);
    m_watch.async_wait([weak = weak_from_this()](const error_code& error) {
        const auto self = weak.lock();
        if (error || !self || self->m_done)
            return;
        const bool late = std::chrono::steady_clock::now() >= self->m_deadline;
        if ((self->m_args->cancel || late) && self->m_abort) {
            self->m_timedOut = late && !self->m_args->cancel;
            self->m_abort();
        }
        self->watch();
    });
}

asio::awaitable<void> HttpRequestSession::run()
{
    const auto self = shared_from_this();
    auto response = std::make_shared<HttpResponse>();
    m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::max(1, m_args->transferTimeout));
    watch();

    std::optional<HttpUrl> url = HttpUrl::parse(m_args->url);
    if (url)
        m_origin = *url;
    std::string verb = m_args->verb;
    std::string body = m_args->body;
    if (!url || url->isWebSocket())
        fail(*response, HttpErrorInvalidUrl, "invalid URL");
    for (int redirects = 0; url && !url->isWebSocket(); ++redirects) {
        *response = HttpResponse();
        m_location.clear();
        if (m_args->cancel) {
            fail(*response, HttpErrorCancelled, {});
            break;
        }
        co_await exchange(*url, verb, body, *response);
        if (response->errorCode != 0 || !m_args->followRedirects || !isRedirect(response->status) || m_location.empty())
            break;
        if (redirects >= m_args->maxRedirects) {
            fail(*response, HttpErrorTooManyRedirects, "too many redirects");
            break;
        }
        const bool wasSecure = url->isSecure();
        url = HttpUrl::resolve(*url, m_location);
        if (!url || url->isWebSocket()) {
            fail(*response, HttpErrorInvalidUrl, "invalid redirect location");
            break;
        }
        if (wasSecure && !url->isSecure()) {
            fail(*response, HttpErrorInsecureRedirect, "redirect from https to http refused");
            break;
        }
        if (response->status == 303 || ((response->status == 301 || response->status == 302) && verb == "POST")) {
            verb = "GET";
            body.clear();
        }
    }
    m_done = true;
    m_watch.cancel();
    m_completion(response);
}

asio::awaitable<void> HttpRequestSession::exchange(const HttpUrl& url, const std::string& verb, const std::string& body,
                                                   HttpResponse& response)
{
    asio::io_context& io = m_client.getIoContext();
    error_code error;
    asio::ip::tcp::resolver resolver(io);
    m_abort = [&resolver] { resolver.cancel(); };
    const auto endpoints = co_await resolver.async_resolve(url.host, url.port, asio::redirect_error(asio::use_awaitable, error));
    m_abort = nullptr;
    if (error) {
        fail(response, HttpErrorCannotResolveHost, error.message());
        co_return;
    }

    if (url.isSecure()) {
        beast::ssl_stream<beast::tcp_stream> stream(io, m_client.getTlsContext());
        if (!TlsVerification::prepare(stream.native_handle(), url.host)) {
            fail(response, HttpErrorTls, "TLS set-up failed");
            co_return;
        }
        beast::tcp_stream& tcp = beast::get_lowest_layer(stream);
        m_abort = [&tcp] { tcp.socket().close(); };
        tcp.expires_after(std::chrono::seconds(std::max(1, m_args->connectTimeout)));
        co_await tcp.async_connect(endpoints, asio::redirect_error(asio::use_awaitable, error));
        if (!error) {
            tcp.expires_at(m_deadline);
            co_await stream.async_handshake(asio::ssl::stream_base::client, asio::redirect_error(asio::use_awaitable, error));
            if (error)
                fail(response, HttpErrorTls, TlsVerification::describe(stream.native_handle(), error.message()));
            else
                co_await transfer(stream, url, verb, body, response);
        } else
            fail(response, error == beast::error::timeout ? HttpErrorTimeout : HttpErrorCannotConnect, error.message());
        m_abort = nullptr;
        co_return;
    }

    beast::tcp_stream stream(io);
    m_abort = [&stream] { stream.socket().close(); };
    stream.expires_after(std::chrono::seconds(std::max(1, m_args->connectTimeout)));
    co_await stream.async_connect(endpoints, asio::redirect_error(asio::use_awaitable, error));
    if (!error) {
        stream.expires_at(m_deadline);
        co_await transfer(stream, url, verb, body, response);
    } else
        fail(response, error == beast::error::timeout ? HttpErrorTimeout : HttpErrorCannotConnect, error.message());
    m_abort = nullptr;
}

template<typename Stream>
asio::awaitable<void> HttpRequestSession::transfer(Stream& stream, const HttpUrl& url, const std::string& verb,
                                                   const std::string& body, HttpResponse& response)
{
    error_code error;
    http::request<http::string_body> request{ http::string_to_verb(verb), url.target, 11 };
    request.set(http::field::host, url.hostHeader());
    for (const auto& [name, value] : m_args->headers.fields())
        if (sameOrigin(url) || !carriesCredentials(name))
            request.set(name, value);
    if (!body.empty() || verb == "POST")
        request.body() = body;
    request.prepare_payload();
    co_await http::async_write(stream, request, asio::redirect_error(asio::use_awaitable, error));
    if (error) {
        fail(response, HttpErrorSend, error.message());
        co_return;
    }

    beast::flat_buffer buffer;
    // Blocks, not one string: growing a string to the limit holds twice the body while it moves.
    http::response_parser<http::dynamic_body> parser;
    parser.header_limit(64 * 1024);
    parser.body_limit(m_args->maxBodySize);
    co_await http::async_read_header(stream, buffer, parser, asio::redirect_error(asio::use_awaitable, error));
    const auto bodyLimitError = [&] {
        fail(response, HttpErrorBodyTooLarge, "response body too large");
    };
    if (error) {
        if (error == http::error::body_limit)
            bodyLimitError();
        else
            fail(response, error == beast::error::timeout ? HttpErrorTimeout : HttpErrorRead, error.message());
        co_return;
    }
    const int32_t total = parser.content_length() ? clampedSize(*parser.content_length()) : 0;
    while (!parser.is_done()) {
        co_await http::async_read_some(stream, buffer, parser, asio::redirect_error(asio::use_awaitable, error));
        if (error) {
            if (error == http::error::body_limit)
                bodyLimitError();
            else
                fail(response, error == beast::error::timeout ? HttpErrorTimeout : HttpErrorRead, error.message());
            co_return;
        }
        if (m_args->onProgress && !m_args->onProgress(clampedSize(parser.get().body().size()), total)) {
            fail(response, HttpErrorCancelled, {});
            response.errorCode = HttpErrorCancelled;
            co_return;
        }
    }
    const auto& message = parser.get();
    response.status = static_cast<int>(message.result_int());
    response.reason = std::string(message.reason());
    response.version = fmt::format("HTTP/{}.{}", message.version() / 10, message.version() % 10);
    for (const auto& field : message)
        response.headers.add(view(field.name_string()), view(field.value()));
    if (const auto location = message.find(http::field::location); location != message.end())
        m_location = std::string(location->value());
    response.body = takeBody(parser.get().body());
}
