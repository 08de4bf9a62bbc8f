#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include <framework/http/httpdownloads.h>
#include <framework/http/httpheaders.h>
#include <framework/http/httprequestargs.h>
#include <framework/http/httpresult.h>

class HttpClient;
class WebSocketSession;

// The scripts' asynchronous HTTP client and WebSockets (g_http). Operations
// start on the logic thread and answer an id at once; the work runs on the
// client's I/O thread, and every report comes back as an event on
// g_dispatcher that calls a field of the Lua table g_http.
class Http
{
public:
    static constexpr const char* DefaultUserAgent =
        "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36";
    // Larger answers fail: a download is held in memory whole.
    static constexpr size_t DefaultMaxBodySize = 256u << 20;

    Http();
    ~Http();
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    void init();
    void terminate();
    bool isRunning() const { return m_running; }

    // Settings, used on the logic thread.
    void setUserAgent(const std::string& userAgent) { m_userAgent = userAgent; }
    const std::string& getUserAgent() const { return m_userAgent; }
    void setEnableTimeOutOnReadWrite(bool enable) { m_timeOutOnReadWrite = enable; }
    bool isTimeOutOnReadWriteEnabled() const { return m_timeOutOnReadWrite; }
    void addCustomHeader(const std::string& name, const std::string& value) { m_customHeaders.set(name, value); }
    void setMaxBodySize(size_t bytes) { m_maxBodySize = bytes; }

    int32_t get(const std::string& url, int timeout);
    int32_t post(const std::string& url, const std::string& data, int timeout, bool json, bool unused);
    int32_t download(const std::string& url, const std::string& path, int timeout);
    int32_t ws(const std::string& url, int timeout);
    bool wsSend(int32_t operationId, const std::string& data);
    bool wsClose(int32_t operationId);
    bool cancel(int32_t operationId);

    // The finished download stored under the path (one leading "/" ignored), or null.
    HttpResultPtr getFile(const std::string& path) const { return m_downloads->get(path); }
    // What the resource layer's "/downloads" reads.
    std::shared_ptr<DownloadTable> getDownloadTable() const { return m_downloads; }

    // Each operation takes the next id: ids start at 1 and are never reused in a run.
    int32_t takeOperationId() { return m_operationId.fetch_add(1); }

    // Pieces of the operations, public for their tests.
    std::pair<int32_t, HttpResultPtr> newOperation(const std::string& url);
    std::shared_ptr<HttpRequestArgs> prepareRequest(const std::string& url, const std::string& verb, int timeout) const;
    void removeOperation(int32_t operationId);
    bool hasOperation(int32_t operationId) const;
    static std::string errorText(const std::shared_ptr<HttpResponse>& response, bool canceled);
    static int32_t progressPercent(int32_t received, int32_t total);
    // At most one report per 100 ms per request, the first and the last always.
    static bool shouldReportProgress(int64_t& lastReport, int32_t percent, int64_t now);

private:
    enum class Kind { Get, Post, Download };

    int32_t start(Kind kind, const std::shared_ptr<HttpRequestArgs>& request, const HttpResultPtr& result, const std::string& path);
    void complete(Kind kind, const HttpResultPtr& result, const std::string& path, const std::shared_ptr<HttpResponse>& response);
    void postFinished(Kind kind, const HttpResultPtr& result, const std::string& path);
    void removeSocket(int32_t operationId, std::shared_ptr<WebSocketSession>& socket);

    std::atomic<bool> m_running{ false };
    bool m_timeOutOnReadWrite{ false };
    std::atomic<int32_t> m_operationId{ 1 };
    std::string m_userAgent{ DefaultUserAgent };
    HttpHeaders m_customHeaders;
    size_t m_maxBodySize{ DefaultMaxBodySize };

    mutable std::mutex m_tableMutex;
    std::unordered_map<int32_t, HttpResultPtr> m_operations;
    std::unordered_map<int32_t, std::shared_ptr<WebSocketSession>> m_websockets;
    std::shared_ptr<HttpDownloads> m_downloads;

    // Created by init, released by terminate.
    std::shared_ptr<HttpClient> m_client;
};

extern Http g_http;
