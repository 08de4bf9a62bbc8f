// Line wrapping at any width and with any break options: the wrapper only
// inserts line feeds and hyphens and drops the zero-width spaces and soft
// hyphens it handles, each at the position it reports, turns tabs into
// spaces, and keeps every other byte in order.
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

    void markAll(std::string& text, std::string_view piece)
    {
        for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
            text.replace(at, piece.size(), piece.size(), '\x01');
    }

    // The input as the undone edits give it back: the characters the wrapper
    // drops marked byte for byte, tabs as spaces.
    std::string keptBytes(std::string_view text, const TextWrapOptions& options)
    {
        std::string kept(text);
        // Neither sequence starts with a continuation byte, so each is found only where a character starts.
        if (options.zeroWidthSpace)
            markAll(kept, "\xE2\x80\x8B");
        if (options.softHyphen)
            markAll(kept, "\xC2\xAD");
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

    std::vector<TextWrapEdit> edits;
    const std::string wrapped = testFont()->wrapText(text, width, options, &edits);
    if (text.empty() || width < 1) {
        check(wrapped == text && edits.empty());
        return 0;
    }

    // Undone from the last edit back, the edits give the input again, with
    // each dropped character as that many 0x01 bytes.
    std::string rest = wrapped;
    int lastAt = 0;
    for (const TextWrapEdit& edit : edits) {
        check(edit.at >= lastAt && (edit.length == 1 || edit.length == -2 || edit.length == -3));
        lastAt = edit.at;
    }
    for (auto it = edits.rbegin(); it != edits.rend(); ++it) {
        const auto at = static_cast<size_t>(it->at);
        check(at <= rest.size());
        if (it->length > 0) {
            check(at < rest.size() && (rest[at] == '\n' || rest[at] == '-'));
            rest.erase(at, 1);
        } else {
            rest.insert(at, static_cast<size_t>(-it->length), '\x01');
        }
    }
    // Broken sequences may swallow the bytes of a following zero-width space
    // or soft hyphen, so only valid text has one exact answer.
    if (stdext::isValidUtf8(text))
        check(rest == keptBytes(text, options));
    return 0;
}
