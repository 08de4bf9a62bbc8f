#pragma once

#include <string>

namespace stdext
{
    struct Url
    {
        std::string protocol;
        std::string domain;
        std::string port;
        std::string path;
    };

    // Splits "[protocol://]domain[:port]/[path]"; the protocol is 2 to 5 of the
    // letters h, t, p, s, w (any case) and defaults to "http", the port to "443"
    // for "https" and "wss" and to "80" otherwise. A text of another shape gives
    // four empty strings.
    Url parseUrl(const std::string& url);
}
