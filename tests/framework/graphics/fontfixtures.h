#pragma once

#include <memory>
#include <string>

#include <framework/graphics/bitmapfont.h>
#include <framework/graphics/image.h>
#include <framework/graphics/texture.h>

namespace fontfixtures
{
    // Every code from 32 on is `width` wide and `height` high, its cell in a
    // 16-column sheet; nothing is uploaded.
    inline BitmapFontPtr uniformFont(int width = 10, int height = 16, Size spacing = Size(0, 0), int yOffset = 0)
    {
        auto font = std::make_shared<BitmapFont>("uniform");
        font->setGlyphHeight(height);
        font->setYOffset(yOffset);
        font->setGlyphSpacing(spacing);
        font->setFirstGlyph(32);
        font->setTexture(std::make_shared<Texture>(std::make_shared<Image>(Size(16 * width, 16 * height), 4)));
        for (int c = 32; c < BitmapFont::GlyphCount; ++c)
            font->setGlyph(c, Rect((c % 16) * width, (c / 16) * height, width, height), Size(width, height), Point(0, 0), width);
        return font;
    }
}
