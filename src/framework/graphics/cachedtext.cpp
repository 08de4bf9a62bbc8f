#include "cachedtext.h"

#include "drawpoolmanager.h"
#include "textpicturecache.h"

void CachedText::setText(const std::string& text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void CachedText::setFont(const BitmapFontPtr& font)
{
    if (font == m_font)
        return;
    m_font = font;
    update();
}

void CachedText::setAlign(int align)
{
    if (align == m_align)
        return;
    m_align = align;
    update();
}

void CachedText::wrapText()
{
    if (!m_font)
        return;
    m_text = m_font->wrapText(m_text, WrapWidth);
    update();
}

void CachedText::setDrawnAsPicture(bool on)
{
    if (on == m_drawnAsPicture)
        return;
    m_drawnAsPicture = on;
    m_picture = nullptr;
    m_pictureTried = false;
}

void CachedText::update()
{
    if (m_font) {
        m_font->layoutGlyphs(m_text, m_align, m_glyphsPositions, &m_textSize);
        ++m_layouts;
    }
    m_cachedRect = Rect();
    m_picture = nullptr;
    m_pictureTried = false;
}

bool CachedText::ensurePicture()
{
    if (!m_drawnAsPicture || !m_font->hasSheetImage())
        return false;
    if (m_picture || m_pictureTried)
        return m_picture != nullptr;
    m_pictureTried = true;
    TextPictureCache& shared = TextPictureCache::local();
    if (TextPictureCache::Picture found = shared.find(m_font, m_align, m_text); found.texture) {
        m_picture = std::move(found.texture);
        m_pictureOrigin = found.origin;
        return true;
    }
    // An empty text is drawn by the glyph path: it draws nothing.
    const ImagePtr image = m_font->renderText(m_text, m_textSize, m_glyphsPositions, m_pictureOrigin);
    if (!image)
        return false;
    // Built here, uploaded by the main thread when first drawn; filtered as
    // the sheet is, and packed into the pool's atlas like any small picture.
    auto picture = std::make_shared<Texture>(image);
    if (const TexturePtr& sheet = m_font->getTexture(); sheet && sheet->isSmooth())
        picture->setSmooth(true);
    picture->allowAtlas();
    m_picture = std::move(picture);
    shared.add(m_font, m_align, m_text, { m_picture, m_pictureOrigin });
    ++m_rebuilds;
    return true;
}

void CachedText::drawPicture(const Rect& rect, const Color& color)
{
    // The text box placed in the rectangle as the glyphs are, the picture
    // around it, and cut by the rectangle as the glyph quads are.
    int dx = 0;
    int dy = 0;
    if (m_align & BitmapFont::AlignBottom)
        dy = rect.height() - m_textSize.height();
    else if (m_align & BitmapFont::AlignVerticalCenter)
        dy = (rect.height() - m_textSize.height()) / 2;
    if (m_align & BitmapFont::AlignRight)
        dx = rect.width() - m_textSize.width();
    else if (m_align & BitmapFont::AlignHorizontalCenter)
        dx = (rect.width() - m_textSize.width()) / 2;
    const Rect picture(rect.topLeft() + Point(dx, dy) + m_pictureOrigin, m_picture->getSize());
    if (picture == rect) [[likely]] {
        g_atlas.addTexturedRect(rect, m_picture, Rect(Point(0, 0), rect.size()), color);
        return;
    }
    const Rect shown = picture.intersection(rect);
    if (!shown.isValid())
        return;
    g_atlas.addTexturedRect(shown, m_picture, Rect(shown.topLeft() - picture.topLeft(), shown.size()), color);
}

void CachedText::rebuild(const Rect& rect, const AtlasPlacement& placement)
{
    // The glyph quads address the sheet where it is now.
    if (placement != m_cachedPlacement) {
        m_cachedPlacement = placement;
        m_cachedRect = Rect();
    }
    if (rect == m_cachedRect)
        return;
    // The quads are placed and clipped relative to the rectangle: one of the
    // same size elsewhere, as a rising text's is every frame, is drawn with
    // the same quads moved by the pool as it copies them.
    if (m_cachedRect.isValid() && rect.size() == m_cachedRect.size())
        return;
    m_font->fillCoordsBuffer(*m_coords, m_text, m_textSize, m_align, rect, m_glyphsPositions, m_cachedPlacement.offset);
    m_cachedRect = rect;
    ++m_rebuilds;
}

void CachedText::draw(const Rect& rect, const Color& color)
{
    if (!m_font)
        return;
    if (ensurePicture()) {
        if (rect.isValid())
            drawPicture(rect, color);
        return;
    }
    rebuild(rect, m_font->getAtlasRegion());
    // The pool copies the geometry, moved from the rectangle the quads were
    // made for: the cached quads stay ours for the next frame. It is told
    // their placement: the region may have gone meanwhile.
    g_atlas.addTexturedCoordsBuffer(m_font->getTexture(), m_coords, color, m_cachedPlacement, rect.topLeft() - m_cachedRect.topLeft());
}

void CachedText::drawAt(const Point& topLeft, const Color& color)
{
    if (!m_font)
        return;
    if (ensurePicture()) {
        drawPicture(Rect(topLeft, m_textSize), color);
        return;
    }
    // Quads made for this sheet place and for a rectangle of the text's size
    // are only moved; whatever else draw() works out.
    if (m_font->getAtlasRegion() != m_cachedPlacement || !m_cachedRect.isValid() || m_cachedRect.size() != m_textSize) {
        draw(Rect(topLeft, m_textSize), color);
        return;
    }
    g_atlas.addTexturedCoordsBuffer(m_font->getTexture(), m_coords, color, m_cachedPlacement, topLeft - m_cachedRect.topLeft());
}
