#include "unicode.h"

#include <iterator>

#include <utf8.h>

namespace stdext
{
    namespace
    {
        bool keptInLatin1(uint32_t codePoint)
        {
            return codePoint == 9 || codePoint == 10 || codePoint == 13 || (codePoint >= 0x20 && codePoint <= 0x7F) ||
                   (codePoint >= 0xA0 && codePoint <= 0xFF);
        }
    }

    bool isValidUtf8(std::string_view text)
    {
        return utf8::is_valid(text.begin(), text.end());
    }

    std::string utf8ToLatin1(std::string_view text)
    {
        if (!isValidUtf8(text))
            return {};
        std::string result;
        result.reserve(text.size());
        auto it = text.begin();
        while (it != text.end()) {
            const uint32_t codePoint = utf8::unchecked::next(it);
            if (keptInLatin1(codePoint))
                result.push_back(static_cast<char>(codePoint));
        }
        return result;
    }

    std::string latin1ToUtf8(std::string_view text)
    {
        std::string result;
        result.reserve(text.size());
        for (const char c : text)
            utf8::unchecked::append(static_cast<unsigned char>(c), std::back_inserter(result));
        return result;
    }

    std::u16string utf8ToUtf16(std::string_view text)
    {
        if (!isValidUtf8(text))
            return {};
        std::u16string result;
        result.reserve(text.size());
        utf8::unchecked::utf8to16(text.begin(), text.end(), std::back_inserter(result));
        return result;
    }

    std::string utf16ToUtf8(std::u16string_view text)
    {
        std::string result;
        result.reserve(text.size());
        try {
            utf8::utf16to8(text.begin(), text.end(), std::back_inserter(result));
        } catch (const utf8::exception&) {
            return {};
        }
        return result;
    }

    std::u16string latin1ToUtf16(std::string_view text) { return utf8ToUtf16(latin1ToUtf8(text)); }

    std::string utf16ToLatin1(std::u16string_view text) { return utf8ToLatin1(utf16ToUtf8(text)); }
}
