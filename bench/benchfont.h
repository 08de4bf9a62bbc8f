#pragma once

#include <memory>
#include <string>

#include <framework/graphics/bitmapfont.h>
#include <framework/graphics/image.h>
#include <framework/graphics/texture.h>

// A 14-pixel bitmap font with glyphs of varied widths, so that layout and
// wrapping do real work; its texture is never uploaded.
inline BitmapFontPtr makeBenchFont(const std::string& name)
{
    auto font = std::make_shared<BitmapFont>(name);
    font->setGlyphHeight(14);
    font->setGlyphSpacing(Size(0, 0));
    font->setFirstGlyph(32);
    font->setTexture(std::make_shared<Texture>(std::make_shared<Image>(Size(160, 224), 4)));
    for (int c = 32; c < BitmapFont::GlyphCount; ++c)
        font->setGlyph(c, Rect((c % 16) * 10, (c / 16) * 14, 4 + c % 6, 14), Size(4 + c % 6, 14), Point(0, 0), 4 + c % 6);
    return font;
}
