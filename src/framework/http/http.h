#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

// The asynchronous HTTP client of the scripts (g_http). The requests
// themselves come with the HTTP client's own code; this holds its state.
class Http
{
public:
    static constexpr const char* DefaultUserAgent =
        "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36";

    void init();
    void terminate();

    bool isRunning() const { return m_running; }
    // Each request takes the next id.
    int32_t takeOperationId() { return m_operationId.fetch_add(1); }
    void setUserAgent(const std::string& userAgent) { std::lock_guard lock(m_mutex); m_userAgent = userAgent; }
    std::string getUserAgent() const { std::lock_guard lock(m_mutex); return m_userAgent; }
    void setEnableTimeOutOnReadWrite(bool enable) { m_timeOutOnReadWrite = enable; }
    bool isTimeOutOnReadWriteEnabled() const { return m_timeOutOnReadWrite; }
    void addCustomHeader(const std::string& name, const std::string& value) { std::lock_guard lock(m_mutex); m_customHeaders[name] = value; }
    bool hasClient() const { return static_cast<bool>(m_client); }

private:
    struct Client {};

    bool m_running{ false };
    std::atomic<int32_t> m_operationId{ 1 };
    bool m_timeOutOnReadWrite{ false };
    std::string m_userAgent{ DefaultUserAgent };
    std::unordered_map<std::string, std::string> m_customHeaders;
    mutable std::mutex m_mutex;
    std::shared_ptr<Client> m_client;
};

extern Http g_http;
