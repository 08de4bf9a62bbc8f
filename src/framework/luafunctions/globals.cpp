#include <arpa/inet.h>

#include <cstdint>
#include <regex>
#include <string>
#include <system_error>
#include <vector>

#include <framework/luaengine/luabinder.h>
#include <framework/luafunctions/bindinglisting.h>
#include <framework/luafunctions/framevalues.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/stdext/cast.h>
#include <framework/stdext/string.h>

namespace
{
    // The smallest prefix walked: a shorter one would list up to 2^32 addresses.
    constexpr int MinSubnetPrefix = 16;
    // The regular expression engine recurses per character of the text.
    constexpr size_t MaxRegexText = 4096;
    constexpr size_t MaxRegexMatches = 10000;

    // The converted value, or the fallback when the text does not convert.
    template<typename R>
    R castOr(std::string_view text, R fallback)
    {
        R value{};
        return stdext::cast(text, value) ? value : fallback;
    }

    template<typename T>
    std::string toText(const T& value)
    {
        std::string text;
        stdext::cast(value, text);
        return text;
    }

    // Geometry texts read through the same conversions as the value casts, so
    // the corners are computed without overflow.
    template<typename T>
    T fromText(const std::string& text, T fallback)
    {
        g_lua.pushString(text);
        T value{};
        const bool ok = luavalue_cast(-1, value);
        g_lua.pop(1);
        return ok ? value : fallback;
    }

    std::string rectText(const Rect& rect)
    {
        const auto width = static_cast<int>(static_cast<uint32_t>(int64_t{ rect.right() } - rect.left() + 1));
        const auto height = static_cast<int>(static_cast<uint32_t>(int64_t{ rect.bottom() } - rect.top() + 1));
        return fmt::format("{} {} {} {}", rect.left(), rect.top(), width, height);
    }

    std::string ipToString(uint32_t address)
    {
        in_addr value{};
        value.s_addr = address;
        char text[INET_ADDRSTRLEN] = {};
        if (!inet_ntop(AF_INET, &value, text, sizeof(text)))
            return {};
        return text;
    }

    uint32_t stringToIp(const std::string& text)
    {
        in_addr value{};
        if (inet_pton(AF_INET, text.c_str(), &value) != 1)
            throw std::system_error(std::make_error_code(std::errc::invalid_argument), fmt::format("'{}' is no IPv4 address", text));
        return value.s_addr;
    }

    std::vector<uint32_t> listSubnetAddresses(uint32_t address, uint8_t prefix)
    {
        if (prefix >= 32)
            return { address };
        if (prefix < MinSubnetPrefix) {
            g_logger.warning("listSubnetAddresses: a prefix of {} lists too many addresses; the smallest is {}", prefix, MinSubnetPrefix);
            return {};
        }
        const uint32_t hostMask = 0xFFFFFFFFu >> prefix;
        const uint32_t network = ntohl(address) & ~hostMask;
        std::vector<uint32_t> addresses;
        addresses.reserve(hostMask + 1);
        for (uint64_t host = 0; host <= hostMask; ++host) {
            const uint32_t candidate = htonl(network | static_cast<uint32_t>(host));
            const uint32_t lastOctet = candidate >> 24;
            if (lastOctet != 0 && lastOctet != 255)
                addresses.push_back(candidate);
        }
        return addresses;
    }

    std::string ucwords(std::string text)
    {
        stdext::ucwords(text);
        return text;
    }

    // Each match with its groups; an empty match moves on by one character
    // instead of being found again.
    std::vector<std::vector<std::string>> regexMatch(const std::string& text, const std::string& pattern)
    {
        std::vector<std::vector<std::string>> matches;
        if (text.empty() || pattern.empty())
            return matches;
        if (text.size() > MaxRegexText) {
            g_logger.warning("regexMatch: a text of {} characters is longer than the {} that are searched", text.size(), MaxRegexText);
            return matches;
        }
        try {
            const std::regex expression(pattern, std::regex::ECMAScript);
            for (auto it = std::sregex_iterator(text.begin(), text.end(), expression); it != std::sregex_iterator(); ++it) {
                std::vector<std::string> groups;
                groups.reserve(it->size());
                for (const auto& group : *it)
                    groups.push_back(group.matched ? group.str() : std::string());
                matches.push_back(std::move(groups));
                if (matches.size() >= MaxRegexMatches)
                    break;
            }
        } catch (const std::exception&) {
        }
        return matches;
    }
}

// The global functions: text forms of geometry and colours, IPv4 addresses and text helpers.
[[gnu::cold]] void luafunctions::registerGlobals()
{
    using luabinder::make_callable_binding;
    using luabinder::make_function_binding;

    bindGlobal("torect", make_callable_binding([](const std::string& text) { return fromText<Rect>(text, Rect()); }));
    bindGlobal("topoint", make_callable_binding([](const std::string& text) { return fromText<Point>(text, Point()); }));
    bindGlobal("tocolor", make_callable_binding([](const std::string& text) { return castOr<Color>(text, Color()); }));
    bindGlobal("tosize", make_callable_binding([](const std::string& text) { return fromText<Size>(text, Size()); }));
    bindGlobal("recttostring", make_callable_binding([](const Rect& rect) { return rectText(rect); }));
    bindGlobal("pointtostring", make_callable_binding([](const Point& point) { return toText(point); }));
    bindGlobal("colortostring", make_callable_binding([](const Color& color) { return toText(color); }));
    bindGlobal("sizetostring", make_callable_binding([](const Size& size) { return toText(size); }));
    bindGlobal("iptostring", make_function_binding(&ipToString));
    bindGlobal("stringtoip", make_function_binding(&stringToIp));
    bindGlobal("listSubnetAddresses", make_function_binding(&listSubnetAddresses));
    bindGlobal("ucwords", make_function_binding(&ucwords));
    bindGlobal("regexMatch", make_function_binding(&regexMatch));
}
