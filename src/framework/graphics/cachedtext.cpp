#include "cachedtext.h"

#include "drawpoolmanager.h"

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

void CachedText::update()
{
    if (m_font) {
        m_font->layoutGlyphs(m_text, m_align, m_glyphsPositions, &m_textSize);
        ++m_layouts;
    }
    m_cachedRect = Rect();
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
    // Quads made for this sheet place and for a rectangle of the text's size
    // are only moved; whatever else draw() works out.
    if (m_font->getAtlasRegion() != m_cachedPlacement || !m_cachedRect.isValid() || m_cachedRect.size() != m_textSize) {
        draw(Rect(topLeft, m_textSize), color);
        return;
    }
    g_atlas.addTexturedCoordsBuffer(m_font->getTexture(), m_coords, color, m_cachedPlacement, topLeft - m_cachedRect.topLeft());
}
