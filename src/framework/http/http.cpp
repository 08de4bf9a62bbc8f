#include "http.h"

#include <framework/core/crypt.h>
#include <framework/core/eventdispatcher.h>
#include <framework/http/httpclient.h>
#include <framework/http/initorder.h>
#include <framework/http/pendinglogins.h>
#include <framework/http/tlstrust.h>
#include <framework/http/websocketsession.h>
#include <framework/luaengine/luainterface.h>
#include <framework/stdext/logger.h>
#include <framework/stdext/time.h>

Http g_http BRISQUEL_INIT_ORDER(InitOrder::Http);

namespace
{
    constexpr int DefaultTimeout = 2;
    constexpr int ProgressPeriodMs = 100;

    const char* eventName(bool progress, int kind)
    {
        static constexpr const char* done[] = { "onGet", "onPost", "onDownload" };
        static constexpr const char* progressed[] = { "onGetProgress", "onPostProgress", "onDownloadProgress" };
        return progress ? progressed[kind] : done[kind];
    }

    std::string checksum(const std::string& body)
    {
        return g_crypt.crc32(body, false);
    }
}

Http::Http() : m_downloads(std::make_shared<HttpDownloads>()) {}

Http::~Http() = default;

void Http::init()
{
    if (m_running)
        return;
    TlsTrust::locateBundles();
    PendingLogins::allow();
    if (!m_client)
        m_client = std::make_shared<HttpClient>();
    m_running = true;
}

void Http::terminate()
{
    // Logins wait on threads of their own: they are ended first, at once, and joined.
    PendingLogins::cancelAll();
    if (!m_running.exchange(false))
        return;
    std::vector<std::shared_ptr<WebSocketSession>> sockets;
    std::vector<std::shared_ptr<HttpRequestArgs>> requests;
    {
        std::lock_guard lock(m_tableMutex);
        for (auto& [id, socket] : m_websockets)
            sockets.push_back(socket);
        for (auto& [id, result] : m_operations) {
            result->canceled = true;
            if (result->request)
                requests.push_back(result->request);
        }
        m_websockets.clear();
        m_operations.clear();
    }
    m_downloads->clear();
    for (const auto& request : requests)
        request->cancel = true;
    for (const auto& socket : sockets)
        socket->stop();
    // Joins the I/O thread: no handler of this service runs after this.
    m_client->stop();
    for (const auto& socket : sockets)
        socket->release();
    m_client.reset();
}

std::pair<int32_t, HttpResultPtr> Http::newOperation(const std::string& url)
{
    const int32_t id = takeOperationId();
    auto result = std::make_shared<HttpResult>();
    result->url = url;
    result->operationId = id;
    std::lock_guard lock(m_tableMutex);
    m_operations[id] = result;
    return { id, result };
}

void Http::removeOperation(int32_t operationId)
{
    std::lock_guard lock(m_tableMutex);
    m_operations.erase(operationId);
}

bool Http::hasOperation(int32_t operationId) const
{
    std::lock_guard lock(m_tableMutex);
    return m_operations.contains(operationId);
}

std::shared_ptr<HttpRequestArgs> Http::prepareRequest(const std::string& url, const std::string& verb, int timeout) const
{
    auto request = std::make_shared<HttpRequestArgs>();
    request->url = url;
    request->verb = verb;
    request->connectTimeout = timeout;
    if (m_timeOutOnReadWrite)
        request->transferTimeout = timeout;
    request->followRedirects = true;
    request->maxBodySize = m_maxBodySize;
    request->headers.set("User-Agent", m_userAgent);
    // A script's own headers may carry its credentials: they stay with the host they were meant for.
    for (const auto& [name, value] : m_customHeaders.fields()) {
        request->headers.set(name, value);
        request->credentialHeaders.push_back(name);
    }
    return request;
}

std::string Http::errorText(const std::shared_ptr<HttpResponse>& response, bool canceled)
{
    if (!response)
        return "http_error::no_response";
    if (canceled || response->errorCode == HttpErrorCancelled)
        return "canceled";
    if (response->errorCode != 0)
        return response->errorMessage.empty() ? fmt::format("http_error_code::{}", response->errorCode) : response->errorMessage;
    if (response->status >= 200 && response->status <= 299)
        return {};
    return response->errorMessage.empty() ? fmt::format("http_status::{}", response->status)
                                          : fmt::format("http_status::{} {}", response->status, response->errorMessage);
}

int32_t Http::progressPercent(int32_t received, int32_t total)
{
    if (total <= 0)
        return 0;
    const double percent = static_cast<double>(received) / static_cast<double>(total) * 100.0;
    return static_cast<int32_t>(std::clamp(percent, 0.0, 100.0));
}

bool Http::shouldReportProgress(int64_t& lastReport, int32_t percent, int64_t now)
{
    if (percent < 100 && lastReport != 0 && now - lastReport < ProgressPeriodMs)
        return false;
    lastReport = now;
    return true;
}

int32_t Http::get(const std::string& url, int timeout)
{
    if (timeout == 0)
        timeout = DefaultTimeout;
    if (!m_running || !m_client) {
        g_logger.error("Http::get called while the client is not running ({})", url);
        return -1;
    }
    // Plain variables, not a structured binding: the callbacks capture them.
    auto operation = newOperation(url);
    HttpResultPtr result = std::move(operation.second);
    return start(Kind::Get, prepareRequest(url, "GET", timeout), result, {});
}

int32_t Http::post(const std::string& url, const std::string& data, int timeout, bool json, bool)
{
    if (data.empty()) {
        g_logger.error("Invalid post request for {}, empty data, use get instead", url);
        return -1;
    }
    if (timeout == 0)
        timeout = DefaultTimeout;
    if (!m_running || !m_client) {
        g_logger.error("Http::post called while the client is not running ({})", url);
        return -1;
    }
    // Plain variables, not a structured binding: the callbacks capture them.
    auto operation = newOperation(url);
    HttpResultPtr result = std::move(operation.second);
    result->postData = data;
    auto request = prepareRequest(url, "POST", timeout);
    request->body = data;
    request->headers.set("Accept", "*/*");
    request->headers.set("Connection", "close");
    request->headers.set("Content-Type", json ? "application/json" : "application/x-www-form-urlencoded");
    return start(Kind::Post, request, result, {});
}

int32_t Http::download(const std::string& url, const std::string& path, int timeout)
{
    if (timeout == 0)
        timeout = DefaultTimeout;
    if (!m_running || !m_client) {
        g_logger.error("Http::download called while the client is not running ({})", url);
        return -1;
    }
    // Plain variables, not a structured binding: the callbacks capture them.
    auto operation = newOperation(url);
    HttpResultPtr result = std::move(operation.second);
    return start(Kind::Download, prepareRequest(url, "GET", timeout), result, path);
}

int32_t Http::start(Kind kind, const std::shared_ptr<HttpRequestArgs>& request, const HttpResultPtr& result, const std::string& path)
{
    result->request = request;
    const int kindIndex = static_cast<int>(kind);
    if (kind == Kind::Download) {
        struct Measure
        {
            int64_t time;
            int32_t bytes{ 0 };
            int64_t lastReport{ 0 };
        };
        auto measure = std::make_shared<Measure>(Measure{ stdext::millis() });
        // Weak: the record holds the request, which holds this handler.
        request->onProgress = [weak = std::weak_ptr<HttpResult>(result), measure](int32_t received, int32_t total) {
            const HttpResultPtr result = weak.lock();
            if (!result)
                return false;
            const int64_t now = stdext::millis();
            const int32_t percent = progressPercent(received, total);
            if (result->finished || result->canceled)
                return false;
            int32_t speed = result->speed;
            if (now > measure->time) {
                speed = static_cast<int32_t>(static_cast<int64_t>(received - measure->bytes) * 1000 / (now - measure->time));
                result->speed = speed;
                measure->time = now;
                measure->bytes = received;
            }
            result->progress = percent;
            if (shouldReportProgress(measure->lastReport, percent, now))
                g_dispatcher.addEvent([result, percent, speed] {
                    if (!result->finished && !result->canceled)
                        g_lua.callGlobalField("g_http", "onDownloadProgress", result->operationId, result->url, percent, speed);
                });
            return true;
        };
    } else {
        auto lastReport = std::make_shared<int64_t>(0);
        request->onProgress = [weak = std::weak_ptr<HttpResult>(result), lastReport, kindIndex](int32_t received, int32_t total) {
            const HttpResultPtr result = weak.lock();
            if (!result)
                return false;
            const int32_t percent = progressPercent(received, total);
            if (result->finished || result->canceled)
                return false;
            result->progress = percent;
            if (shouldReportProgress(*lastReport, percent, stdext::millis()))
                g_dispatcher.addEvent([result, percent, kindIndex] {
                    if (!result->finished && !result->canceled)
                        g_lua.callGlobalField("g_http", eventName(true, kindIndex), result->operationId, result->url, percent);
                });
            return true;
        };
    }

    const int32_t id = result->operationId;
    const bool queued = m_client->perform(request, [this, kind, result, path](const std::shared_ptr<HttpResponse>& response) {
        complete(kind, result, path, response);
    });
    if (!queued) {
        result->finished = true;
        result->error = "http_error::queue";
        removeOperation(id);
        postFinished(kind, result, path);
    }
    return id;
}

void Http::complete(Kind kind, const HttpResultPtr& result, const std::string& path, const std::shared_ptr<HttpResponse>& response)
{
    result->finished = true;
    if (response) {
        result->status = response->status;
        result->response = response->body;
        result->size = static_cast<int32_t>(std::min<size_t>(response->body.size(), INT32_MAX));
        result->progress = 100;
    }
    result->error = errorText(response, result->canceled);
    removeOperation(result->operationId);
    postFinished(kind, result, path);
}

void Http::postFinished(Kind kind, const HttpResultPtr& result, const std::string& path)
{
    const std::string error = result->error;
    const std::string body = result->response;
    if (kind != Kind::Download) {
        g_dispatcher.addEvent([result, error, body, kind] {
            g_lua.callGlobalField("g_http", eventName(false, static_cast<int>(kind)), result->operationId, result->url, error, body);
        });
        return;
    }
    const std::string sum = checksum(body);
    g_dispatcher.addEvent([downloads = m_downloads, result, error, path, sum] {
        if (error.empty())
            downloads->store(path, result);
        g_lua.callGlobalField("g_http", "onDownload", result->operationId, result->url, error, path, sum);
    });
}

bool Http::cancel(int32_t operationId)
{
    std::shared_ptr<WebSocketSession> socket;
    std::shared_ptr<HttpRequestArgs> request;
    {
        std::lock_guard lock(m_tableMutex);
        if (const auto found = m_websockets.find(operationId); found != m_websockets.end())
            socket = found->second;
        if (const auto found = m_operations.find(operationId); found != m_operations.end() && !found->second->canceled.exchange(true))
            request = found->second->request;
    }
    if (socket)
        socket->stop();
    if (request)
        request->cancel = true;
    return true;
}

int32_t Http::ws(const std::string& url, int timeout)
{
    if (timeout == 0)
        timeout = DefaultTimeout;
    if (!m_running || !m_client) {
        g_logger.error("Http::ws called while the client is not running ({})", url);
        return -1;
    }
    // Plain variables, not a structured binding: the callbacks capture them.
    auto operation = newOperation(url);
    const int32_t id = operation.first;
    HttpResultPtr result = std::move(operation.second);
    WebSocketSession::Settings settings;
    settings.url = url;
    settings.handshakeTimeout = timeout;
    settings.pingInterval = 10;
    settings.maxMessageSize = m_maxBodySize;
    settings.headers.set("User-Agent", m_userAgent);
    for (const auto& [name, value] : m_customHeaders.fields())
        settings.headers.set(name, value);

    WebSocketSession::Handlers handlers;
    const int32_t operationId = id;
    handlers.onOpen = [result] {
        g_dispatcher.addEvent([result] {
            g_lua.callGlobalField("g_http", "onWsOpen", result->operationId, std::string("code::websocket_open"));
        });
    };
    handlers.onMessage = [result](std::string message) {
        g_dispatcher.addEvent([result, message = std::move(message)] {
            g_lua.callGlobalField("g_http", "onWsMessage", result->operationId, message);
        });
    };
    handlers.onError = [this, result, operationId](std::string reason) {
        result->error = reason;
        std::shared_ptr<WebSocketSession> socket;
        removeSocket(operationId, socket);
        g_dispatcher.addEvent([result, socket, text = "close_code::error " + reason] {
            g_lua.callGlobalField("g_http", "onWsError", result->operationId, text);
        });
    };
    handlers.onClose = [this, result, operationId] {
        std::shared_ptr<WebSocketSession> socket;
        removeSocket(operationId, socket);
        g_dispatcher.addEvent([result, socket] {
            g_lua.callGlobalField("g_http", "onWsClose", result->operationId, std::string("close_code::normal"));
        });
    };

    auto socket = std::make_shared<WebSocketSession>(*m_client, std::move(settings), std::move(handlers));
    {
        std::lock_guard lock(m_tableMutex);
        m_websockets[id] = socket;
    }
    socket->start();
    return id;
}

void Http::removeSocket(int32_t operationId, std::shared_ptr<WebSocketSession>& socket)
{
    std::lock_guard lock(m_tableMutex);
    if (const auto found = m_websockets.find(operationId); found != m_websockets.end()) {
        socket = std::move(found->second);
        m_websockets.erase(found);
    }
    m_operations.erase(operationId);
}

bool Http::wsSend(int32_t operationId, const std::string& data)
{
    std::shared_ptr<WebSocketSession> socket;
    {
        std::lock_guard lock(m_tableMutex);
        if (const auto found = m_websockets.find(operationId); found != m_websockets.end())
            socket = found->second;
    }
    if (!socket)
        return false;
    socket->send(data);
    return true;
}

bool Http::wsClose(int32_t operationId)
{
    return cancel(operationId);
}
