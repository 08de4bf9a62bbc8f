#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include <framework/http/httpurl.h>

// A URL and a redirect location against it, both from the input (split at the
// first line feed): whatever is accepted names a host, a numeric port and a
// target that starts with "/", and resolving never leaves the known schemes.
namespace
{
    void check(const std::optional<HttpUrl>& url)
    {
        if (!url)
            return;
        if (url->host.empty() || url->port.empty() || url->target.empty() || url->target.front() != '/')
            __builtin_trap();
        for (const char c : url->port)
            if (c < '0' || c > '9')
                __builtin_trap();
        if (url->scheme != "http" && url->scheme != "https" && url->scheme != "ws" && url->scheme != "wss")
            __builtin_trap();
        // Nothing that could end a request line or a header, whatever the location held.
        for (const std::string* part : { &url->host, &url->target })
            for (const char c : *part)
                if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f)
                    __builtin_trap();
        (void)url->hostHeader();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const size_t split = text.find('\n');
    const std::string_view first = text.substr(0, split);
    const auto base = HttpUrl::parse(first);
    check(base);
    if (split == std::string_view::npos)
        return 0;
    const std::string_view location = text.substr(split + 1);
    if (base)
        check(HttpUrl::resolve(*base, location));
    else
        check(HttpUrl::resolve(*HttpUrl::parse("https://example.test/a/b?c"), location));
    return 0;
}
