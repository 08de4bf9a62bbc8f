// The URL splitter on arbitrary text. Short inputs are also matched against the
// pattern the splitter stands in for, which must agree on every field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>

#include <framework/stdext/url.h>

namespace
{
    stdext::Url byPattern(const std::string& url)
    {
        static const std::regex pattern(R"((([httpsw]{2,5})://)?([^/ :]+)(:(\d+))?(/(.+)?))",
                                        std::regex::ECMAScript | std::regex::icase);
        std::smatch match;
        if (!std::regex_match(url, match, pattern))
            return {};
        stdext::Url result;
        result.protocol = match[2].matched ? match[2].str() : "http";
        result.domain = match[3].str();
        result.port = match[5].matched ? match[5].str()
                                       : (result.protocol == "https" || result.protocol == "wss") ? "443" : "80";
        result.path = match[6].str().empty() ? "/" : match[6].str();
        return result;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string url(reinterpret_cast<const char*>(data), size);
    const stdext::Url parsed = stdext::parseUrl(url);
    if (!parsed.path.empty() && parsed.path.front() != '/')
        std::abort();
    if (size <= 64) {
        const stdext::Url expected = byPattern(url);
        if (parsed.protocol != expected.protocol || parsed.domain != expected.domain || parsed.port != expected.port ||
            parsed.path != expected.path)
            std::abort();
    }
    return 0;
}
