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
#include "texture.h"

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
    // On, the text is drawn as one quad of a picture painted from the font's
    // sheet once per text, font or alignment: a name drawn every frame costs
    // a rectangle, not a quad a glyph. The picture is tinted by the colour as
    // the glyphs are, so the same colour and outline show at the same place.
    // A font without its sheet's pixels is drawn by the glyph quads. Texts
    // of the same text, font and alignment share one picture (TextPictureCache).
    void setDrawnAsPicture(bool on);
    bool isDrawnAsPicture() const { return m_drawnAsPicture; }
    // The picture of the last draw; null before it, or when the text is drawn by glyphs.
    const TexturePtr& getPicture() const { return m_picture; }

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
    // Paints the picture when it is wanted and missing; false when the glyphs draw.
    bool ensurePicture();
    void drawPicture(const Rect& rect, const Color& color);

    // What a drawer of a picture reads each frame, first and together.
    Size m_textSize{ -1, -1 };
    BitmapFontPtr m_font;
    TexturePtr m_picture;
    std::vector<Point> m_glyphsPositions;
    std::string m_text;
    Rect m_cachedRect;
    int m_align{ DefaultAlign };
    // The sheet's place the quads were made for; handed to the pool with them.
    AtlasPlacement m_cachedPlacement;
    std::shared_ptr<CoordsBuffer> m_coords{ std::make_shared<CoordsBuffer>() };
    uint32_t m_layouts{ 0 };
    uint32_t m_rebuilds{ 0 };
    bool m_drawnAsPicture{ false };
    // Painted for the text and font: a failed try is not repeated for them.
    bool m_pictureTried{ false };
    // The picture's corner from the text box's: ink before the box moves it up or left.
    Point m_pictureOrigin;
};
