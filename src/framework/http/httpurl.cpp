#include "httpurl.h"

#include <charconv>

namespace
{
    std::string lowerScheme(std::string_view text)
    {
        std::string result(text);
        for (char& c : result)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return result;
    }

    // Control bytes, spaces and bytes above ASCII would change what is sent.
    bool plainText(std::string_view text)
    {
        for (const char c : text)
            if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f)
                return false;
        return true;
    }
}

std::string HttpUrl::hostHeader() const
{
    const bool defaultPort = (port == "443" && isSecure()) || (port == "80" && !isSecure());
    const std::string name = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    return defaultPort ? name : name + ":" + port;
}

std::optional<HttpUrl> HttpUrl::parse(std::string_view url)
{
    if (!plainText(url))
        return std::nullopt;
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos)
        return std::nullopt;
    HttpUrl result;
    result.scheme = lowerScheme(url.substr(0, schemeEnd));
    if (result.scheme != "http" && result.scheme != "https" && result.scheme != "ws" && result.scheme != "wss")
        return std::nullopt;
    std::string_view rest = url.substr(schemeEnd + 3);
    const size_t authorityEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authorityEnd);
    std::string_view target = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
    if (const size_t fragment = target.find('#'); fragment != std::string_view::npos)
        target = target.substr(0, fragment);
    if (authority.find('@') != std::string_view::npos)
        return std::nullopt;

    std::string_view port;
    if (authority.starts_with('[')) {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        result.host = std::string(authority.substr(1, close - 1));
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (!after.starts_with(':'))
                return std::nullopt;
            port = after.substr(1);
        }
    } else {
        const size_t colon = authority.rfind(':');
        result.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos)
            port = authority.substr(colon + 1);
    }
    if (result.host.empty())
        return std::nullopt;
    if (port.empty())
        result.port = result.isSecure() ? "443" : "80";
    else {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
        if (error != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535)
            return std::nullopt;
        result.port = std::to_string(value);
    }
    result.target = target.empty() ? "/" : target.starts_with('?') ? "/" + std::string(target) : std::string(target);
    return result;
}

std::optional<HttpUrl> HttpUrl::resolve(const HttpUrl& base, std::string_view location)
{
    if (location.find("://") != std::string_view::npos)
        return parse(location);
    if (!plainText(location))
        return std::nullopt;
    HttpUrl result = base;
    if (location.starts_with("//"))
        return parse(base.scheme + ":" + std::string(location));
    if (location.starts_with('/'))
        result.target = std::string(location);
    else {
        const std::string path = base.target.substr(0, base.target.find('?'));
        result.target = path.substr(0, path.rfind('/') + 1) + std::string(location);
    }
    return result;
}
