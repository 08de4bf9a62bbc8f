// Font descriptors from text, and the text functions on arbitrary bytes: a
// descriptor loads or throws the framework's exception, and layout, quads and
// wrapping never read past the text whatever its bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <framework/core/resourcemanager.h>
#include <framework/graphics/bitmapfont.h>
#include <framework/qvml/qvmldocument.h>
#include <framework/stdext/exception.h>

#include "support/scratchfiles.h"

namespace
{
    BitmapFontPtr testFont()
    {
        static const BitmapFontPtr font = [] {
            auto f = std::make_shared<BitmapFont>("fuzz");
            f->setGlyphHeight(12);
            f->setGlyphSpacing(Size(1, 2));
            f->setFirstGlyph(32);
            f->setTexture(std::make_shared<Texture>(std::make_shared<Image>(Size(160, 192), 4)));
            for (int c = 32; c < BitmapFont::GlyphCount; ++c)
                f->setGlyph(c, Rect((c % 16) * 10, (c / 16) * 12, 3 + c % 7, 12), Size(3 + c % 7, 12), Point(c % 3 - 1, 0), 3 + c % 7);
            return f;
        }();
        return font;
    }
}

// A descriptor names its sheet, which is looked up in the file system: the
// seeds' "sheet.png" is there, so that loading goes on to the glyph table.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    scratchfiles::mount();
    scratchfiles::write("fuzz/sheet.png", scratchfiles::pngPicture(128, 64, 8));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const QVMLDocumentPtr doc = QVMLDocument::parseText(text, "/fuzz/font.qvfont");
        if (const QVMLNodePtr node = doc->get("Font")) {
            BitmapFont font("descriptor");
            font.load(node);
        }
    } catch (const stdext::exception&) {
    }

    const BitmapFontPtr font = testFont();
    std::vector<Point> positions;
    Size box;
    const int align = size > 0 ? data[0] : 0;
    font->layoutGlyphs(text, align, positions, &box);
    if (positions.size() < text.size())
        std::abort();
    CoordsBuffer coords;
    font->fillCoordsBuffer(coords, text, box, align, Rect(-5, -5, 120, 60), positions);
    TextWrapOptions options;
    options.wordBreak = size > 1 ? data[1] % 2 : 0;
    options.overflowWrap = size > 2 ? data[2] % 3 : 1;
    options.hyphens = size > 3 ? data[3] % 3 : 1;
    options.keepCjk = size > 4 && (data[4] & 1);
    std::vector<TextWrapEdit> edits;
    const std::string wrapped = font->wrapText(text, 1 + (size > 5 ? data[5] : 40), options, &edits);
    for (const TextWrapEdit& edit : edits) {
        if (edit.at < 0 || static_cast<size_t>(edit.at) > wrapped.size())
            std::abort();
    }
    return 0;
}
