#include "loginhttp.h"

#include <future>
#include <stdexcept>

#include <framework/core/eventdispatcher.h>
#include <framework/http/httpclient.h>
#include <framework/http/httpcontentdecoding.h>
#include <framework/http/httpexchangelog.h>
#include <framework/http/httpurl.h>
#include <framework/http/pendinglogins.h>
#include <framework/http/tlstrust.h>
#include <framework/luaengine/luainterface.h>
#include <framework/stdext/logger.h>

namespace
{
    constexpr const char* UserAgent = "Mozilla/5.0";
    constexpr const char* InvalidCredentials = "Invalid credentials (they must be UTF-8 text).";
    constexpr const char* ProgramEnding = "The login was cancelled: the program is ending.";
    constexpr const char* Cancelled = "The login was cancelled.";
    constexpr const char* Failed = "Login request failed.";

    // The arguments of "loginSuccess" after the request id. Each part is given
    // back as soon as it is in Lua, so that the scripts building their list on
    // the answer do not meet a second copy of it.
    struct SuccessArguments
    {
        std::string& session;
        std::string& worlds;
        std::string& characters;
        double characterCount;
        LoginAnswerValue& answer;
    };

    int luavalue_push(const SuccessArguments& arguments)
    {
        for (std::string* text : { &arguments.session, &arguments.worlds, &arguments.characters }) {
            g_lua.pushString(*text);
            std::string().swap(*text);
        }
        g_lua.pushNumber(arguments.characterCount);
        arguments.answer.push();
        arguments.answer.release();
        return 5;
    }

    // The request's URL, when the script's host and path make one that means
    // just that host and that path: a host holding "/", "@" or "#" would send
    // the credentials somewhere else.
    std::optional<std::string> loginUrl(const std::string& host, uint16_t port, const std::string& path, bool secure)
    {
        if (host.empty() || host.find_first_of("/?#@[] \t\r\n") != std::string::npos)
            return std::nullopt;
        const bool ipv6 = host.find(':') != std::string::npos;
        const std::string target = !path.empty() && path.front() == '/' ? path : "/" + path;
        std::string url = fmt::format("{}://{}{}{}:{}{}", secure ? "https" : "http", ipv6 ? "[" : "", host, ipv6 ? "]" : "", port, target);
        const std::optional<HttpUrl> parsed = HttpUrl::parse(url);
        if (!parsed || !HttpHeaders::sameName(parsed->host, host) || parsed->port != std::to_string(port) || parsed->target != target)
            return std::nullopt;
        return url;
    }
}

void LoginHttp::setTimeouts(Timeouts timeouts)
{
    s_connectTimeout = timeouts.connect;
    s_readTimeout = timeouts.read;
    s_writeTimeout = timeouts.write;
}

void LoginHttp::setMaxAnswerSize(size_t bytes) { s_maxAnswerSize = bytes; }

void LoginHttp::httpLogin(const std::string& host, const std::string& path, uint16_t port, const std::string& email,
                          const std::string& password, int32_t requestId, bool httpOnly, const std::string& token)
{
    m_errorMessage.clear();
    {
        std::lock_guard lock(m_cancelMutex);
        m_cancelled = false;
    }
    if (!httpOnly)
        TlsTrust::locateBundles();
    auto self = std::static_pointer_cast<LoginHttp>(asLuaObject());
    Task task{ host, path, port, email, password, token, requestId, httpOnly };
    const bool started = PendingLogins::start([self, task = std::move(task)] {
        // A failure of any kind still ends in one event: the script waits for it.
        try {
            self->httpLoginTask(task);
        } catch (const std::exception& e) {
            g_logger.error("Login request failed: {}", e.what());
            const int32_t requestId = task.requestId;
            g_dispatcher.addEvent([self, requestId] {
                g_lua.callGlobalField("EnterGame", "loginFailed", requestId, std::string(Failed), -1);
            });
        }
    });
    if (!started) {
        const std::string message = PendingLogins::isCancelled() ? ProgramEnding : Failed;
        g_dispatcher.addEvent([self, requestId, message] {
            g_lua.callGlobalField("EnterGame", "loginFailed", requestId, message, -1);
        });
    }
}

void LoginHttp::cancel()
{
    std::lock_guard lock(m_cancelMutex);
    m_cancelled = true;
    if (m_request)
        m_request->cancel = true;
}

LoginAnswer::Response LoginHttp::post(const Task& task, bool secure)
{
    const std::optional<std::string> body = LoginAnswer::requestBody(task.email, task.password, task.token, secure);
    if (!body) {
        m_errorMessage = InvalidCredentials;
        return {};
    }
    const char* scheme = secure ? "HTTPS" : "HTTP";
    const std::string where = fmt::format("{}:{}", task.host, task.port);
    const std::optional<std::string> url = loginUrl(task.host, task.port, task.path, secure);
    if (!url) {
        g_logger.warning("{} error at {}: the host and path {} make no address", scheme, where, task.path);
        m_errorMessage = fmt::format("Failed to connect to server ({}). Check the address and port.", scheme);
        return {};
    }
    auto request = std::make_shared<HttpRequestArgs>();
    request->url = *url;
    request->verb = "POST";
    request->headers.set("User-Agent", UserAgent);
    request->headers.set("Content-Type", "application/json");
    request->headers.set("Accept-Encoding", HttpContentDecoding::Accepted);
    request->body = *body;
    request->connectTimeout = s_connectTimeout.load();
    // The whole exchange, connection included, within the three waits.
    request->transferTimeout = s_connectTimeout.load() + s_writeTimeout.load() + s_readTimeout.load();
    // A login's answer is the server's own; a redirect would carry the credentials on.
    request->followRedirects = false;
    const size_t maxAnswerSize = s_maxAnswerSize.load();
    request->maxBodySize = maxAnswerSize;

    std::shared_ptr<HttpResponse> result;
    {
        const PendingLogins::Scope pending(request->cancel);
        if (PendingLogins::isCancelled()) {
            m_errorMessage = ProgramEnding;
            return {};
        }
        // From here a cancel of the script's reaches the request.
        {
            std::lock_guard lock(m_cancelMutex);
            if (m_cancelled) {
                m_errorMessage = Cancelled;
                return {};
            }
            m_request = request;
        }
        std::promise<std::shared_ptr<HttpResponse>> answered;
        std::future<std::shared_ptr<HttpResponse>> answer = answered.get_future();
        // Its own I/O thread, for this exchange only: the login needs no running HTTP service. It
        // is stopped before the promise goes, so that no late completion reaches a promise gone.
        HttpClient client;
        client.perform(request, [&answered](const std::shared_ptr<HttpResponse>& response) { answered.set_value(response); });
        // The request ends itself at its deadline; the slack only guards against a completion never run.
        if (answer.wait_for(std::chrono::seconds(request->transferTimeout + 5)) == std::future_status::ready)
            result = answer.get();
        std::lock_guard lock(m_cancelMutex);
        m_request.reset();
    }
    if (!result) {
        g_logger.warning("{} error at {}: the request never ended", scheme, where);
        m_errorMessage = fmt::format("Failed to connect to server ({}). Check the address and port.", scheme);
        return {};
    }

    LoginAnswer::Response response;
    if (result->errorCode == HttpErrorBodyTooLarge) {
        g_logger.warning("{} error at {}: the answer is larger than {} bytes", scheme, where, maxAnswerSize);
        m_errorMessage = fmt::format("The login server's answer is too large ({}).", scheme);
        return response;
    }
    if (result->errorCode == HttpErrorCancelled) {
        std::lock_guard lock(m_cancelMutex);
        m_errorMessage = m_cancelled ? Cancelled : ProgramEnding;
        return response;
    }
    if (result->errorCode != HttpErrorNone) {
        g_logger.warning("{} error at {}: {}", scheme, where, result->errorMessage);
        m_errorMessage = fmt::format("Failed to connect to server ({}). Check the address and port.", scheme);
        return response;
    }
    switch (HttpContentDecoding::decode(result->headers, result->body, maxAnswerSize)) {
        case HttpContentDecoding::Result::Decoded:
            break;
        case HttpContentDecoding::Result::TooLarge:
            g_logger.warning("{} error at {}: the answer is larger than {} bytes", scheme, where, maxAnswerSize);
            m_errorMessage = fmt::format("The login server's answer is too large ({}).", scheme);
            return response;
        case HttpContentDecoding::Result::Unsupported:
        case HttpContentDecoding::Result::Corrupt:
            g_logger.warning("{} error at {}: the answer's content coding could not be read", scheme, where);
            m_errorMessage = fmt::format("The login server's answer could not be read ({}).", scheme);
            return response;
    }
    HttpExchangeLog::log(*request, *result);
    response.hasResponse = true;
    response.status = result->status;
    response.reason = result->reason;
    response.body = std::move(result->body);
    if (response.status == 200)
        g_logger.debug("{} status: HTTP {}", scheme, response.status);
    else {
        g_logger.warning("{} request to {} returned HTTP {} {}", scheme, where, response.status, response.reason);
        m_errorMessage = LoginAnswer::statusText(response.status, response.reason);
    }
    return response;
}

void LoginHttp::httpLoginTask(const Task& task)
{
    LoginAnswer::Response response = post(task, !task.httpOnly);
    if (response.hasResponse && response.status == 200) {
        LoginAnswer::Reading reading = LoginAnswer::read(response.body);
        if (reading.success) {
            // What the scripts get is taken out of it.
            std::string().swap(response.body);
            m_session = std::move(reading.session);
            m_characters = std::move(reading.characters);
            m_worlds = std::move(reading.worlds);
            std::optional<LoginAnswerValue> answer = LoginAnswerValue::object(
                { { "session", m_session }, { "worlds", m_worlds }, { "characters", m_characters } }, LoginAnswer::MaxDepth);
            if (!answer)
                throw std::runtime_error("the answer's parts did not decode");
            m_answer = std::move(*answer);
            auto self = std::static_pointer_cast<LoginHttp>(asLuaObject());
            const int32_t requestId = task.requestId;
            // The answer's own count of characters: the list may hold only the first of them.
            const double characterCount = static_cast<double>(reading.characterCount);
            g_dispatcher.addEvent([self, requestId, characterCount] {
                const SuccessArguments arguments{ self->m_session, self->m_worlds, self->m_characters, characterCount, self->m_answer };
                g_lua.callGlobalField("EnterGame", "loginSuccess", requestId, arguments);
            });
            return;
        }
        m_errorMessage = reading.errorMessage;
    }
    const LoginAnswer::Failure failure = LoginAnswer::failure(response, m_errorMessage);
    const int32_t requestId = task.requestId;
    g_dispatcher.addEvent([requestId, failure] {
        g_lua.callGlobalField("EnterGame", "loginFailed", requestId, failure.message, failure.code);
    });
}
