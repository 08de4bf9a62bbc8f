#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <framework/http/httpheaders.h>

// One request as the HTTP client runs it.
struct HttpRequestArgs
{
    std::string url;
    std::string verb{ "GET" };
    HttpHeaders headers;
    // Names of the headers above that carry credentials: sent only to the first URL's host.
    std::vector<std::string> credentialHeaders;
    std::string body;
    // Seconds.
    int connectTimeout{ 60 };
    int transferTimeout{ 1800 };
    bool followRedirects{ true };
    int maxRedirects{ 5 };
    size_t maxBodySize{ 256u << 20 };
    // Bytes received so far and the announced total (0 when unknown); false stops the request.
    std::function<bool(int32_t received, int32_t total)> onProgress;
    std::atomic<bool> cancel{ false };
};

// What the client answers for one request.
struct HttpResponse
{
    // 0 for an answer; otherwise one of HttpErrorCode and its text.
    int errorCode{ 0 };
    std::string errorMessage;
    int status{ 0 };
    std::string reason;
    // "HTTP/1.1" or "HTTP/1.0".
    std::string version;
    HttpHeaders headers;
    std::string body;
};

enum HttpErrorCode : int
{
    HttpErrorNone = 0,
    HttpErrorInvalidUrl = 1,
    HttpErrorCannotResolveHost = 2,
    HttpErrorCannotConnect = 3,
    HttpErrorTls = 4,
    HttpErrorSend = 5,
    HttpErrorRead = 6,
    HttpErrorTimeout = 7,
    HttpErrorTooManyRedirects = 8,
    HttpErrorBodyTooLarge = 9,
    HttpErrorInsecureRedirect = 10,
    HttpErrorCancelled = 15
};
