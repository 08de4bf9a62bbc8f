#include <chrono>
#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <framework/http/httpclient.h>
#include <framework/http/httprequestargs.h>

#include "support/answeringserver.h"

// The answer path of an HTTP request (status line, headers, chunked and sized
// bodies) fed with an arbitrary answer by a server on 127.0.0.1 that writes the
// input and closes. The request always completes once, and a body never passes
// its limit. Redirects are not followed: a location from the input could name
// any host (their resolution is the URL target's).
namespace
{
    constexpr size_t BodyLimit = 4096;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static auto* server = new AnsweringServer([](const std::string&, const std::string& input) { return input; });
    static auto* client = new HttpClient();
    server->setInput(std::string(reinterpret_cast<const char*>(data), size));

    auto args = std::make_shared<HttpRequestArgs>();
    args->url = "http://127.0.0.1:" + std::to_string(server->port()) + "/fuzz";
    args->connectTimeout = 2;
    args->transferTimeout = 2;
    args->followRedirects = false;
    args->maxBodySize = BodyLimit;
    auto done = std::make_shared<std::promise<std::shared_ptr<HttpResponse>>>();
    auto answered = done->get_future();
    auto calls = std::make_shared<std::atomic<int>>(0);
    client->perform(args, [done, calls](const std::shared_ptr<HttpResponse>& response) {
        if (calls->fetch_add(1) == 0)
            done->set_value(response);
        else
            __builtin_trap();
    });
    if (answered.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
        __builtin_trap();
    const auto response = answered.get();
    if (!response || response->body.size() > BodyLimit)
        __builtin_trap();
    if (response->errorCode == 0 && (response->status < 0 || response->status > 999))
        __builtin_trap();
    return 0;
}
