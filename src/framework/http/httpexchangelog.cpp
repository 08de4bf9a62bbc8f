#include "httpexchangelog.h"

#include <nlohmann/json.hpp>

#include <spdlog/spdlog.h>

#include <framework/core/eventdispatcher.h>
#include <framework/http/httprequestargs.h>
#include <framework/http/httpurl.h>
#include <framework/http/jsonlimits.h>
#include <framework/stdext/logger.h>
#include <framework/stdext/thread.h>

namespace
{
    std::string lowerName(std::string_view text)
    {
        std::string result(text);
        for (char& c : result)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return result;
    }

    bool containsAny(std::string_view text, std::initializer_list<std::string_view> words)
    {
        for (const std::string_view word : words)
            if (text.find(word) != std::string_view::npos)
                return true;
        return false;
    }

    void maskValue(nlohmann::json& value, bool requestSide, int depth)
    {
        if (depth > HttpExchangeLog::MaxDepth) {
            value = "***";
            return;
        }
        if (value.is_object()) {
            for (auto& [key, member] : value.items()) {
                const std::string name = lowerName(key);
                const bool sensitive = requestSide ? HttpExchangeLog::isSensitiveRequestKey(name)
                                                   : HttpExchangeLog::isSensitiveResponseKey(name);
                if (sensitive)
                    member = "***";
                else
                    maskValue(member, requestSide, depth + 1);
            }
        } else if (value.is_array()) {
            for (nlohmann::json& element : value)
                maskValue(element, requestSide, depth + 1);
        }
    }

    // A body that is not JSON cannot be masked and may still carry a secret: only its size is logged.
    std::string unparsed(std::string_view body)
    {
        return fmt::format("[unparsed-body] ({} bytes)", body.size());
    }

    // Cut on a character's first byte, so that the line stays UTF-8.
    std::string bounded(std::string text)
    {
        if (text.size() <= HttpExchangeLog::MaxLoggedBody)
            return text;
        size_t cut = HttpExchangeLog::MaxLoggedBody;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        const size_t size = text.size();
        text.resize(cut);
        return fmt::format("{}... ({} bytes in all)", text, size);
    }
}

bool HttpExchangeLog::isSensitiveRequestKey(std::string_view key)
{
    return containsAny(key, { "password", "token", "session" });
}

bool HttpExchangeLog::isSensitiveResponseKey(std::string_view key)
{
    // Passwords too: an answer that echoes one must not log it.
    return containsAny(key, { "token", "session", "cookie", "password" });
}

bool HttpExchangeLog::isSensitiveHeader(std::string_view name)
{
    const std::string lower = lowerName(name);
    return lower == "authorization" || lower == "proxy-authorization" || lower == "cookie" || lower == "set-cookie"
        || lower == "x-auth-token";
}

std::string HttpExchangeLog::maskHeaderValue(std::string_view name, std::string_view value)
{
    return isSensitiveHeader(name) ? std::string("***") : std::string(value);
}

void HttpExchangeLog::maskJsonValue(nlohmann::json& value, bool requestSide)
{
    maskValue(value, requestSide, 0);
}

std::string HttpExchangeLog::maskJsonBody(std::string_view body, bool requestSide)
{
    if (body.empty())
        return {};
    if (body.size() > MaxParsedBody)
        return fmt::format("[body] ({} bytes, too long to log)", body.size());
    try {
        if (!JsonLimits::depthWithin(body, MaxDepth))
            return unparsed(body);
        nlohmann::json value = nlohmann::json::parse(body.begin(), body.end(), nullptr, true, false);
        maskJsonValue(value, requestSide);
        return bounded(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    } catch (const std::exception&) {
        return unparsed(body);
    }
}

void HttpExchangeLog::log(const HttpRequestArgs& request, const HttpResponse& response)
{
    // The logger's front end drops every debug message: these lines go to its
    // back end, and only while that takes debug messages.
    if (!spdlog::default_logger_raw()->should_log(spdlog::level::debug))
        return;
    auto write = [text = lines(request, response)] {
        spdlog::logger* backEnd = spdlog::default_logger_raw();
        for (const std::string& line : text)
            backEnd->debug("{}", line);
    };
    // Like every log line: once the logic thread runs, the sinks are its own.
    const int16_t logicThread = g_dispatcherThreadId.load();
    if (logicThread != -1 && logicThread != stdext::getThreadId())
        g_dispatcher.addEvent(std::move(write));
    else
        write();
}

std::vector<std::string> HttpExchangeLog::lines(const HttpRequestArgs& request, const HttpResponse& response)
{
    const std::optional<HttpUrl> url = HttpUrl::parse(request.url);
    std::vector<std::string> lines{ "======= HTTP LOG =======", "-- REQUEST --", request.verb, url ? url->target : std::string(),
                                    maskJsonBody(request.body, true) };
    for (const auto& [name, value] : request.headers.fields())
        lines.push_back(fmt::format("{}\t{}", name, maskHeaderValue(name, value)));
    const std::string* location = response.headers.find("Location");
    lines.insert(lines.end(), { "-- RESPONSE --", response.version, std::to_string(response.status), response.reason,
                                maskJsonBody(response.body, false), location ? *location : std::string() });
    for (const auto& [name, value] : response.headers.fields())
        lines.push_back(fmt::format("{}\t{}", name, maskHeaderValue(name, value)));
    lines.push_back("=========");
    return lines;
}
