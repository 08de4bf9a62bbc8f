#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

struct HttpRequestArgs;
struct HttpResponse;

// The debug log of one login exchange: request and answer line by line, with
// every credential, token, session value and cookie replaced whole by "***"
// (a shortened secret still gives part of it away).
class HttpExchangeLog
{
public:
    // Writes nothing (and parses nothing) unless the log back end takes debug messages.
    static void log(const HttpRequestArgs& request, const HttpResponse& response);
    // The lines that `log` writes, in order.
    static std::vector<std::string> lines(const HttpRequestArgs& request, const HttpResponse& response);

    static std::string maskJsonBody(std::string_view body, bool requestSide);
    static void maskJsonValue(nlohmann::json& value, bool requestSide);
    static std::string maskHeaderValue(std::string_view name, std::string_view value);

    // The name tests, on lower-cased names.
    static bool isSensitiveRequestKey(std::string_view key);
    static bool isSensitiveResponseKey(std::string_view key);
    static bool isSensitiveHeader(std::string_view name);

    // Bodies nested deeper are not parsed; they are logged like unparsed ones.
    static constexpr int MaxDepth = 64;
    // Longer bodies are not parsed: only their size is logged.
    static constexpr size_t MaxParsedBody = 1u << 20;
    // A logged body is cut after this many bytes.
    static constexpr size_t MaxLoggedBody = 16u << 10;
};
