#include "loginhttp.h"

#include <httplib.h>

#include <framework/core/eventdispatcher.h>
#include <framework/core/threadpool.h>
#include <framework/http/brokenpipeguard.h>
#include <framework/http/httpexchangelog.h>
#include <framework/http/pendinglogins.h>
#include <framework/http/tlstrust.h>
#include <framework/luaengine/luainterface.h>
#include <framework/stdext/logger.h>

namespace
{
    constexpr const char* UserAgent = "Mozilla/5.0";
    constexpr const char* InvalidCredentials = "Invalid credentials (they must be UTF-8 text).";

    // The log names the server it could not reach: "HTTPS error at host:port: ...".
    template<typename Client>
    LoginAnswer::Response postLogin(Client& client, const std::string& where, const std::string& path, const std::string& body,
                                    bool secure, size_t maxAnswerSize, std::string& errorMessage)
    {
        const char* scheme = secure ? "HTTPS" : "HTTP";
        httplib::Request request;
        request.method = "POST";
        request.path = path;
        request.headers = { { "User-Agent", UserAgent }, { "Content-Type", "application/json" } };
        request.body = body;
        // The answer is taken as it is inflated, so a small compressed answer cannot grow without bound.
        std::string answer;
        bool tooLarge = false;
        request.content_receiver = [&](const char* data, size_t length, uint64_t, uint64_t) {
            if (length > maxAnswerSize - answer.size()) {
                tooLarge = true;
                return false;
            }
            answer.append(data, length);
            return true;
        };
        httplib::Response result;
        httplib::Error error = httplib::Error::Success;
        bool answered = false;
        {
            // A server that closes while the request is still being written fails this request only.
            const BrokenPipeGuard guard;
            answered = client.send(request, result, error);
        }
        LoginAnswer::Response response;
        if (tooLarge) {
            g_logger.warning("{} error at {}: the answer is larger than {} bytes", scheme, where, maxAnswerSize);
            errorMessage = fmt::format("The login server's answer is too large ({}).", scheme);
            return response;
        }
        if (!answered) {
            g_logger.warning("{} error at {}: {}", scheme, where, httplib::to_string(error));
            errorMessage = fmt::format("Failed to connect to server ({}). Check the address and port.", scheme);
            return response;
        }
        result.body = std::move(answer);
        HttpExchangeLog::log(request, result);
        response.hasResponse = true;
        response.status = result.status;
        response.reason = result.reason;
        response.body = std::move(result.body);
        if (response.status == 200)
            g_logger.debug("{} status: HTTP {}", scheme, response.status);
        else {
            g_logger.warning("{} request to {} returned HTTP {} {}", scheme, where, response.status, response.reason);
            errorMessage = LoginAnswer::statusText(response.status, response.reason);
        }
        return response;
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
    if (!httpOnly)
        TlsTrust::locateBundles();
    auto self = std::static_pointer_cast<LoginHttp>(asLuaObject());
    Task task{ host, path, port, email, password, token, requestId, httpOnly };
    g_threadPool->detach([self, task = std::move(task)] {
        // A failure of any kind still ends in one event: the script waits for it.
        try {
            self->httpLoginTask(task);
        } catch (const std::exception& e) {
            g_logger.error("Login request failed: {}", e.what());
            const int32_t requestId = task.requestId;
            g_dispatcher.addEvent([self, requestId] {
                g_lua.callGlobalField("EnterGame", "loginFailed", requestId, std::string("Login request failed."), -1);
            });
        }
    });
}

LoginAnswer::Response LoginHttp::post(const Task& task, bool secure)
{
    const std::optional<std::string> body = LoginAnswer::requestBody(task.email, task.password, task.token, secure);
    if (!body) {
        m_errorMessage = InvalidCredentials;
        return {};
    }
    if (PendingLogins::isCancelled()) {
        m_errorMessage = "The login was cancelled: the program is ending.";
        return {};
    }
    PendingLogins::Scope pending;
    const std::string where = fmt::format("{}:{}", task.host, task.port);
    const auto setTimeouts = [&pending](auto& client) {
        client.set_socket_options([&pending](socket_t socket) { pending.adopt(socket); });
        client.set_connection_timeout(s_connectTimeout.load(), 0);
        client.set_read_timeout(s_readTimeout.load(), 0);
        client.set_write_timeout(s_writeTimeout.load(), 0);
        client.set_keep_alive(false);
        client.set_follow_location(false);
    };
    if (!secure) {
        httplib::Client client(task.host, task.port);
        setTimeouts(client);
        return postLogin(client, where, task.path, *body, false, s_maxAnswerSize.load(), m_errorMessage);
    }
    httplib::SSLClient client(task.host, task.port);
    setTimeouts(client);
    client.enable_server_certificate_verification(true);
    if (!TlsTrust::configure(client.ssl_context())) {
        g_logger.warning("HTTPS error at {}: the TLS context could not be set up", where);
        m_errorMessage = "Failed to connect to server (HTTPS). Check the address and port.";
        return {};
    }
    return postLogin(client, where, task.path, *body, true, s_maxAnswerSize.load(), m_errorMessage);
}

void LoginHttp::httpLoginTask(const Task& task)
{
    const LoginAnswer::Response response = post(task, !task.httpOnly);
    if (response.hasResponse && response.status == 200) {
        LoginAnswer::Reading reading = LoginAnswer::read(response.body);
        if (reading.success) {
            m_session = std::move(reading.session);
            m_characters = std::move(reading.characters);
            m_worlds = std::move(reading.worlds);
            auto self = std::static_pointer_cast<LoginHttp>(asLuaObject());
            const int32_t requestId = task.requestId;
            g_dispatcher.addEvent([self, requestId] {
                g_lua.callGlobalField("EnterGame", "loginSuccess", requestId, self->m_session, self->m_worlds, self->m_characters);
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
