#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

struct HttpRequestArgs;

// The shared record of one g_http operation. Its texts are written by the
// thread that completes the operation before the completion is posted, and
// read by the posted event on the logic thread.
struct HttpResult
{
    std::string url;
    int32_t operationId{ 0 };
    int32_t status{ 0 };
    int32_t size{ 0 };
    std::atomic<int32_t> progress{ 0 };
    std::atomic<int32_t> speed{ 0 };
    std::atomic<bool> finished{ false };
    std::atomic<bool> canceled{ false };
    std::string postData;
    std::string response;
    std::string error;
    // Kept so that a cancel reaches the running request; empty for WebSockets.
    std::shared_ptr<HttpRequestArgs> request;
};

using HttpResultPtr = std::shared_ptr<HttpResult>;
