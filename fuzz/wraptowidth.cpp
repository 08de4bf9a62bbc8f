// Line wrapping at any width and with any break options: the wrapper only
// inserts line feeds and hyphens (at the positions it reports), drops the
// zero-width spaces and soft hyphens it handles, turns tabs into spaces, and
// keeps every other byte in order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <framework/graphics/bitmapfont.h>
#include <framework/stdext/unicode.h>

namespace
{
    // Glyphs of uneven widths, some of them wider than small widths and one of no width.
    BitmapFontPtr testFont()
    {
        static const BitmapFontPtr font = [] {
            auto f = std::make_shared<BitmapFont>("fuzz");
            f->setGlyphHeight(8);
            f->setGlyphSpacing(Size(1, 0));
            for (int c = 0; c < BitmapFont::GlyphCount; ++c) {
                const int width = c == '|' ? 0 : 1 + c % 7;
                f->setGlyph(c, Rect(0, 0, width, 8), Size(width, 8), Point(0, 0), width);
            }
            return f;
        }();
        return font;
    }

    void check(bool condition)
    {
        if (!condition)
            std::abort();
    }

    void removeAll(std::string& text, std::string_view piece)
    {
        for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at))
            text.erase(at, piece.size());
    }

    // What the wrapper keeps of the text, before it adds breaks.
    std::string keptBytes(std::string_view text, const TextWrapOptions& options)
    {
        std::string kept(text);
        // Neither sequence starts with a continuation byte, so each is found only where a character starts.
        if (options.zeroWidthSpace)
            removeAll(kept, "\xE2\x80\x8B");
        if (options.softHyphen)
            removeAll(kept, "\xC2\xAD");
        for (char& c : kept)
            if (c == '\t')
                c = ' ';
        return kept;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t flags = data[0];
    int width = data[1];
    size_t used = 2;
    // Now and then any width at all, the extremes included.
    if ((flags & 0x80) != 0 && size >= 6) {
        int32_t raw = 0;
        std::memcpy(&raw, data + 2, sizeof(raw));
        width = raw;
        used = 6;
    }
    TextWrapOptions options;
    options.wordBreak = flags & 0x3;
    options.overflowWrap = (flags >> 2) & 0x3;
    options.hyphens = (flags >> 4) & 0x3;
    options.noBreakSpace = (flags & 0x40) != 0;
    options.softHyphen = (flags & 0x01) == 0;
    options.zeroWidthSpace = (flags & 0x02) == 0;
    options.wordJoiner = (flags & 0x04) == 0;
    options.keepCjk = (flags & 0x08) != 0;
    const std::string text(reinterpret_cast<const char*>(data + used), size - used);

    std::vector<int> inserted;
    const std::string wrapped = testFont()->wrapText(text, width, options, &inserted);
    if (text.empty() || width < 1) {
        check(wrapped == text && inserted.empty());
        return 0;
    }

    std::string rest;
    rest.reserve(wrapped.size());
    size_t next = 0;
    for (size_t i = 0; i < inserted.size(); ++i) {
        const int at = inserted[i];
        check(at >= 0 && static_cast<size_t>(at) < wrapped.size());
        check(i == 0 || inserted[i - 1] < at);
        check(wrapped[static_cast<size_t>(at)] == '\n' || wrapped[static_cast<size_t>(at)] == '-');
        rest.append(wrapped, next, static_cast<size_t>(at) - next);
        next = static_cast<size_t>(at) + 1;
    }
    rest.append(wrapped, next, std::string::npos);
    // Broken sequences may swallow the bytes of a following zero-width space
    // or soft hyphen, so only valid text has one exact answer.
    if (stdext::isValidUtf8(text))
        check(rest == keptBytes(text, options));
    return 0;
}
