#include "url.h"

#include <string_view>

namespace stdext
{
    namespace
    {
        bool isProtocolLetter(char c)
        {
            switch (c) {
            case 'h': case 't': case 'p': case 's': case 'w':
            case 'H': case 'T': case 'P': case 'S': case 'W':
                return true;
            default:
                return false;
            }
        }

        bool isDomainChar(char c) { return c != '/' && c != ' ' && c != ':'; }
        bool isDigit(char c) { return c >= '0' && c <= '9'; }
        bool isLineBreak(char c) { return c == '\n' || c == '\r'; }

        // The protocol with its "://" when the text starts with one.
        size_t protocolLength(std::string_view text)
        {
            size_t length = 0;
            while (length < text.size() && length < 5 && isProtocolLetter(text[length]))
                ++length;
            if (length >= 2 && text.substr(length, 3) == "://")
                return length;
            return 0;
        }
    }

    // A hand-written scanner rather than a regular expression: outside text of any
    // length must not cost stack depth per character.
    Url parseUrl(const std::string& url)
    {
        const std::string_view text(url);
        Url result;
        size_t pos = 0;

        const size_t protocolEnd = protocolLength(text);
        if (protocolEnd > 0) {
            result.protocol.assign(text.substr(0, protocolEnd));
            pos = protocolEnd + 3;
        }

        const size_t domainStart = pos;
        while (pos < text.size() && isDomainChar(text[pos]))
            ++pos;
        if (pos == domainStart)
            return {};
        result.domain.assign(text.substr(domainStart, pos - domainStart));

        if (pos < text.size() && text[pos] == ':') {
            const size_t portStart = ++pos;
            while (pos < text.size() && isDigit(text[pos]))
                ++pos;
            if (pos == portStart)
                return {};
            result.port.assign(text.substr(portStart, pos - portStart));
        }

        if (pos >= text.size() || text[pos] != '/')
            return {};
        const std::string_view path = text.substr(pos);
        for (const char c : path)
            if (isLineBreak(c))
                return {};
        result.path.assign(path);

        if (result.protocol.empty())
            result.protocol = "http";
        if (result.port.empty())
            result.port = (result.protocol == "https" || result.protocol == "wss") ? "443" : "80";
        return result;
    }
}
