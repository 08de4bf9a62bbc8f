#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <framework/core/color.h>
#include <framework/core/point.h>
#include <framework/core/rect.h>
#include <framework/core/size.h>

#include "bitmapfont.h"
#include "coordsbuffer.h"

// A text whose glyph layout is kept, and whose screen quads are rebuilt only
// when the target rectangle's size or the font sheet's place changes: drawn
// in a rectangle of the same size elsewhere, the quads are recorded moved.
// Used by one thread.
class CachedText
{
public:
    static constexpr int WrapWidth = 275;
    static constexpr int DefaultAlign = BitmapFont::AlignHorizontalCenter | BitmapFont::AlignVerticalCenter;

    void setText(const std::string& text);
    void setFont(const BitmapFontPtr& font);
    void setAlign(int align);
    void wrapText();
    void update();

    // Rebuilds the quads when needed, then records them into the current draw pool.
    void draw(const Rect& rect, const Color& color);
    // The same as draw(Rect(topLeft, getTextSize()), color), for a text
    // placed by its corner: past the first draw only the move is worked out.
    void drawAt(const Point& topLeft, const Color& color);

    const AtlasPlacement& getCachedPlacement() const { return m_cachedPlacement; }
    const std::string& getText() const { return m_text; }
    const BitmapFontPtr& getFont() const { return m_font; }
    int getAlign() const { return m_align; }
    const Size& getTextSize() const { return m_textSize; }
    // The quads as laid out in getCoordsRect().
    const CoordsBuffer& getCoords() const { return *m_coords; }
    const Rect& getCoordsRect() const { return m_cachedRect; }
    // How often the layout and the quads were computed: both are meant to be rare.
    uint32_t getLayoutCount() const { return m_layouts; }
    uint32_t getRebuildCount() const { return m_rebuilds; }

private:
    void rebuild(const Rect& rect, const AtlasPlacement& placement);

    std::vector<Point> m_glyphsPositions;
    std::string m_text;
    Size m_textSize{ -1, -1 };
    Rect m_cachedRect;
    BitmapFontPtr m_font;
    int m_align{ DefaultAlign };
    // The sheet's place the quads were made for; handed to the pool with them.
    AtlasPlacement m_cachedPlacement;
    std::shared_ptr<CoordsBuffer> m_coords{ std::make_shared<CoordsBuffer>() };
    uint32_t m_layouts{ 0 };
    uint32_t m_rebuilds{ 0 };
};
