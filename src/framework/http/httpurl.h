#pragma once

#include <optional>
#include <string>
#include <string_view>

// An absolute http, https, ws or wss URL taken apart for a request.
struct HttpUrl
{
    std::string scheme;
    std::string host;
    std::string port;
    std::string target;

    bool isSecure() const { return scheme == "https" || scheme == "wss"; }
    bool isWebSocket() const { return scheme == "ws" || scheme == "wss"; }
    // The value of the Host header: the port only when it is not the scheme's own.
    std::string hostHeader() const;

    // None for another scheme, an empty host, a bad port or a byte that a URL never holds.
    static std::optional<HttpUrl> parse(std::string_view url);
    // A redirect's location against the URL it came from.
    static std::optional<HttpUrl> resolve(const HttpUrl& base, std::string_view location);
};
