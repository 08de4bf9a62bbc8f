#pragma once

#include <string>

#include <framework/core/color.h>

#include "bitmapfont.h"

// Rasterises TrueType and OpenType faces into a 16 × 16 glyph sheet that
// becomes an ordinary bitmap font. Makes no GL call: the sheet is uploaded
// when the font is first drawn.
class TTFLoader
{
public:
    // Pixel sizes above this are refused: the sheet grows with the square of the size.
    static constexpr int MaxPixelSize = 160;
    static constexpr int MaxStrokeWidth = 64;

    static void init();
    static void terminate();
    static bool isInitialized();

    static BitmapFontPtr load(const std::string& file, int size, int strokeWidth, const Color& strokeColor);

    // title.ttf at 14 px with a 2 px opaque red stroke: "title_14_s2_ff0000ff".
    static std::string fontName(const std::string& file, int size, int strokeWidth, const Color& strokeColor);

private:
    // The font with its glyphs placed, and its sheet's pixels.
    static BitmapFontPtr rasterise(const std::string& requested, int size, int strokeWidth, const Color& strokeColor, ImagePtr& sheet);
};
