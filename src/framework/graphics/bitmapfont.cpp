#include "bitmapfont.h"

#include <algorithm>

#include <absl/container/flat_hash_map.h>

#include <framework/qvml/qvmlnode.h>
#include <framework/stdext/exception.h>
#include <framework/stdext/logger.h>
#include <framework/stdext/path.h>

#include "drawpoolmanager.h"
#include "image.h"
#include "textureatlas.h"

namespace
{
    constexpr size_t ScratchEntries = 1024;

    // Line widths of the text being laid out, per thread: pool tasks lay out text too.
    std::vector<int>& lineWidthScratch()
    {
        thread_local std::vector<int> widths = [] {
            std::vector<int> v;
            v.reserve(ScratchEntries);
            return v;
        }();
        return widths;
    }

    bool hasAlign(int align, int flag) { return (align & flag) != 0; }
}

BitmapFont::BitmapFont(std::string name) : m_name(std::move(name))
{
    m_glyphsSize.fill(Size(-1, -1));
}

void BitmapFont::setGlyph(int code, const Rect& textureRect, const Size& size, const Point& offset, int advance)
{
    if (code < 0 || code >= GlyphCount)
        return;
    m_glyphsTextureCoords[code] = textureRect;
    m_glyphsSize[code] = size;
    m_glyphsOffset[code] = offset;
    m_glyphsAdvance[code] = advance;
}

void BitmapFont::load(const QVMLNodePtr& fontNode)
{
    const QVMLNodePtr textureNode = fontNode->at("texture");
    const std::string texturePath = stdext::resolvePath(textureNode->value<std::string>(), textureNode->source());
    const Size glyphSize = fontNode->valueAt<Size>("glyph-size");
    const QVMLNodePtr spaceNode = fontNode->get("space-width");
    const int spaceWidth = spaceNode ? spaceNode->value<int>() : glyphSize.width();
    m_glyphHeight = fontNode->valueAt<int>("height");
    const QVMLNodePtr yOffsetNode = fontNode->get("y-offset");
    m_yOffset = yOffsetNode ? yOffsetNode->value<int>() : 0;
    const QVMLNodePtr firstNode = fontNode->get("first-glyph");
    m_firstGlyph = firstNode ? firstNode->value<int>() : 32;
    const QVMLNodePtr spacingNode = fontNode->get("spacing");
    m_glyphSpacing = spacingNode ? spacingNode->value<Size>() : Size(0, 0);

    // A cell of no width would divide by zero below, and a huge one makes the
    // sheet scan unbounded: both come from an untrusted file.
    if (glyphSize.width() < 1 || glyphSize.height() < 1 || glyphSize.width() > MaxGlyphSize || glyphSize.height() > MaxGlyphSize)
        throw stdext::exception("glyph-size {} {} must be between 1 and {}", glyphSize.width(), glyphSize.height(), MaxGlyphSize);
    if (m_glyphHeight < 0 || m_glyphHeight > MaxGlyphSize)
        throw stdext::exception("height {} must be between 0 and {}", m_glyphHeight, MaxGlyphSize);
    if (m_firstGlyph < 0)
        throw stdext::exception("first-glyph {} must not be negative", m_firstGlyph);

    // The sheet is read here to measure its glyphs, and again by the upload at
    // the first draw: a font that waits for its first text (the game's fonts
    // wait for a game) holds no pixels. Texts painted into pictures of their
    // own read them again when the first one is painted.
    const ImagePtr sheet = Image::load(texturePath);
    if (!sheet || !sheet->getSize().isValid() || sheet->getSize().isEmpty())
        return;
    const Size sheetSize = sheet->getSize();
    if (sheetSize.width() < glyphSize.width()) {
        g_logger.error("Font '{}': its sheet '{}' is narrower than one glyph cell", m_name, texturePath);
        return;
    }
    m_texture = std::make_shared<Texture>(sheetSize, [texturePath] { return Image::load(texturePath); });
    m_texture->allowAtlas();
    // Only RGBA sheets are measured and painted from on this side.
    const bool rgba = sheet->getChannels() == 4;
    if (rgba)
        setSheetSource(texturePath, [texturePath] { return Image::load(texturePath); });
    if (const QVMLNodePtr fixed = fontNode->get("fixed-glyph-width")) {
        const int width = std::clamp(fixed->value<int>(), 0, MaxGlyphSize);
        for (int i = m_firstGlyph; i < GlyphCount; ++i)
            m_glyphsSize[i] = Size(width, m_glyphHeight);
    } else if (rgba) {
        measureGlyphsFromSheet(*sheet, glyphSize);
    }

    m_glyphsSize[32].setWidth(spaceWidth);
    m_glyphsSize[127].setWidth(1);
    m_glyphsSize[10] = Size(1, m_glyphHeight);

    const int columns = sheetSize.width() / glyphSize.width();
    for (int i = m_firstGlyph; i < GlyphCount; ++i) {
        const int cell = i - m_firstGlyph;
        const int x = (cell % columns) * glyphSize.width();
        const int y = (cell / columns) * glyphSize.height();
        m_glyphsTextureCoords[i] = Rect(x, y, m_glyphsSize[i].width(), m_glyphHeight);
        m_glyphsOffset[i] = Point(0, 0);
        m_glyphsAdvance[i] = m_glyphsSize[i].width();
    }
    for (int i = 0; i < std::min(m_firstGlyph, GlyphCount); ++i) {
        m_glyphsOffset[i] = Point(0, 0);
        m_glyphsAdvance[i] = 0;
    }
}

void BitmapFont::measureGlyphsFromSheet(const Image& image, const Size& glyphSize)
{
    const int imageWidth = image.getWidth();
    const int imageHeight = image.getHeight();
    const int columns = imageWidth / glyphSize.width();
    if (columns < 1)
        return;
    const uint8_t* pixels = image.getPixels().data();
    for (int i = m_firstGlyph; i < GlyphCount; ++i) {
        const int cell = i - m_firstGlyph;
        const int cellLeft = (cell % columns) * glyphSize.width();
        const int cellTop = (cell / columns) * glyphSize.height();
        // Cells past the sheet's bottom are never read: they stay empty.
        if (cellTop >= imageHeight) {
            m_glyphsSize[i] = Size(0, m_glyphHeight);
            continue;
        }
        const int rows = std::min(m_glyphHeight, imageHeight - cellTop);
        int width = glyphSize.width();
        int rightmost = -1;
        for (int x = cellLeft; x < cellLeft + glyphSize.width() && x < imageWidth; ++x) {
            for (int y = cellTop; y < cellTop + rows; ++y) {
                if (pixels[(size_t(y) * size_t(imageWidth) + size_t(x)) * 4 + 3] != 0) {
                    rightmost = x;
                    break;
                }
            }
        }
        if (rightmost >= 0)
            width = rightmost - cellLeft + 1;
        m_glyphsSize[i] = Size(width, m_glyphHeight);
    }
}

void BitmapFont::layoutGlyphs(std::string_view text, int align, std::vector<Point>& positions, Size* textBoxSize) const
{
    if (text.empty()) {
        if (textBoxSize)
            *textBoxSize = Size(0, m_yOffset + m_glyphHeight);
        return;
    }
    // Exactly the text's room: the positions are most often a widget's or a
    // name's own, kept for as long as it lives.
    if (positions.size() < text.size())
        positions.resize(text.size(), Point(0, 0));

    const bool alignRight = hasAlign(align, AlignRight);
    const bool alignCenter = hasAlign(align, AlignHorizontalCenter);
    std::vector<int>& lineWidths = lineWidthScratch();
    lineWidths.clear();
    int textWidth = 0;
    if (alignRight || alignCenter || textBoxSize) {
        int lineWidth = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<uint8_t>(text[i]);
            if (c == '\n') {
                lineWidths.push_back(lineWidth);
                textWidth = std::max(textWidth, lineWidth);
                lineWidth = 0;
                continue;
            }
            if (c < 32)
                continue;
            lineWidth += m_glyphsAdvance[c];
            if (i + 1 < text.size() && text[i + 1] != '\n')
                lineWidth += m_glyphSpacing.width();
        }
        lineWidths.push_back(lineWidth);
        textWidth = std::max(textWidth, lineWidth);
    }

    const auto lineStart = [&](size_t line) {
        if (line >= lineWidths.size())
            return 0;
        if (alignRight)
            return textWidth - lineWidths[line];
        if (alignCenter)
            return (textWidth - lineWidths[line]) / 2;
        return 0;
    };

    Point pen(lineStart(0), 0);
    size_t line = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<uint8_t>(text[i]);
        if (c == '\n') {
            pen.y += m_glyphHeight + m_glyphSpacing.height();
            pen.x = lineStart(++line);
        } else if (c >= 32) {
            positions[i] = pen;
            pen.x += m_glyphsAdvance[c] + m_glyphSpacing.width();
        }
    }
    if (textBoxSize)
        *textBoxSize = Size(textWidth, m_yOffset + m_glyphHeight + pen.y);
}

void BitmapFont::drawText(std::string_view text, const Rect& screenRect, const Color& color, int align) const
{
    if (!screenRect.isValid() || !m_texture || text.empty())
        return;
    thread_local std::vector<Point> positions;
    Size box;
    layoutGlyphs(text, align, positions, &box);
    forEachGlyphQuad(text, box, align, screenRect, positions,
                     [&](size_t, const Rect& glyph, const Rect& source) { g_atlas.addTexturedRect(glyph, m_texture, source, color); });
}

void BitmapFont::drawText(std::string_view text, const Point& startPos, const Color& color) const
{
    const Size screen = g_atlas.getSize();
    drawText(text, Rect::fromEdges(startPos.x, startPos.y, screen.width() - 1, screen.height() - 1), color, AlignTopLeft);
}

Size BitmapFont::measureText(std::string_view text) const
{
    thread_local std::vector<Point> positions;
    Size box;
    layoutGlyphs(text, AlignTopLeft, positions, &box);
    return box;
}

AtlasPlacement BitmapFont::getAtlasRegion() const
{
    const DrawPool* pool = m_texture ? g_atlas.getCurrentPool() : nullptr;
    if (!pool || !pool->getAtlas())
        return {};
    return pool->getAtlas()->placementOf(*m_texture);
}

template<typename Emit>
void BitmapFont::forEachGlyphQuad(std::string_view text, const Size& textBoxSize, int align, const Rect& screenRect,
                                  const std::vector<Point>& positions, Emit&& emit) const
{
    if (!screenRect.isValid() || !m_texture)
        return;
    int dx = 0;
    int dy = 0;
    if (hasAlign(align, AlignBottom))
        dy = screenRect.height() - textBoxSize.height();
    else if (hasAlign(align, AlignVerticalCenter))
        dy = (screenRect.height() - textBoxSize.height()) / 2;
    if (hasAlign(align, AlignRight))
        dx = screenRect.width() - textBoxSize.width();
    else if (hasAlign(align, AlignHorizontalCenter))
        dx = (screenRect.width() - textBoxSize.width()) / 2;

    // Positions laid out for another text must not be read past their end.
    const size_t count = std::min(text.size(), positions.size());
    for (size_t i = 0; i < count; ++i) {
        const auto c = static_cast<uint8_t>(text[i]);
        const Size& size = m_glyphsSize[c];
        if (c < 32 || size.width() <= 0 || size.height() <= 0)
            continue;
        Rect glyph(positions[i] + m_glyphsOffset[c] + Point(dx, dy), size);
        Rect source = m_glyphsTextureCoords[c];
        if (glyph.right() < 0 || glyph.bottom() < 0)
            continue;
        if (glyph.left() < 0) {
            source.setLeft(source.left() - glyph.left());
            glyph.setLeft(0);
        }
        if (glyph.top() < 0) {
            source.setTop(source.top() - glyph.top());
            glyph.setTop(0);
        }
        glyph.translate(screenRect.topLeft());
        if (glyph.left() > screenRect.right() || glyph.top() > screenRect.bottom())
            continue;
        if (glyph.right() > screenRect.right()) {
            source.setRight(source.right() - (glyph.right() - screenRect.right()));
            glyph.setRight(screenRect.right());
        }
        if (glyph.bottom() > screenRect.bottom()) {
            source.setBottom(source.bottom() - (glyph.bottom() - screenRect.bottom()));
            glyph.setBottom(screenRect.bottom());
        }
        emit(i, glyph, source);
    }
}

std::vector<BitmapFont::GlyphQuad> BitmapFont::buildGlyphQuads(std::string_view text, const Size& textBoxSize, int align,
                                                               const Rect& screenRect, const std::vector<Point>& positions) const
{
    std::vector<GlyphQuad> quads;
    forEachGlyphQuad(text, textBoxSize, align, screenRect, positions,
                     [&](size_t, const Rect& glyph, const Rect& source) { quads.emplace_back(glyph, source); });
    return quads;
}

void BitmapFont::fillCoordsBuffer(CoordsBuffer& coords, std::string_view text, const Size& textBoxSize, int align,
                                  const Rect& screenRect, const std::vector<Point>& positions, const Point& atlas) const
{
    coords.clear();
    forEachGlyphQuad(text, textBoxSize, align, screenRect, positions, [&](size_t, const Rect& glyph, Rect source) {
        if (source.isValid()) {
            source.translate(atlas);
            coords.addRect(glyph, source);
        } else {
            coords.addRect(glyph);
        }
    });
}

const Image* BitmapFont::sheetPixels() const
{
    const std::lock_guard lock(m_sheetMutex);
    if (!m_sheetRead && !m_sheet && m_sheetSource && m_texture) {
        m_sheetRead = true;
        ImagePtr sheet = m_sheetSource();
        if (sheet && sheet->getChannels() == 4 && sheet->getSize() == m_texture->getSize())
            m_sheet = std::move(sheet);
        else
            g_logger.error("Font '{}': its sheet '{}' can no longer be read as it was", m_name, m_sheetOrigin);
    }
    return m_sheet.get();
}

bool BitmapFont::holdsSheetPixels() const
{
    const std::lock_guard lock(m_sheetMutex);
    return m_sheet != nullptr;
}

ImagePtr BitmapFont::renderText(std::string_view text, const Size& textBoxSize, const std::vector<Point>& positions, Point& origin) const
{
    if (!hasSheetImage() || !m_texture || !textBoxSize.isValid() || textBoxSize.isEmpty() || text.empty())
        return nullptr;
    // The box and whatever ink lies past it (an outline before the first
    // glyph, after the last): the glyph quads show that ink where the
    // rectangle they are drawn in leaves room for it.
    const size_t count = std::min(text.size(), positions.size());
    const auto glyphAt = [&](size_t i, Rect& glyph) {
        const auto c = static_cast<uint8_t>(text[i]);
        const Size& size = m_glyphsSize[c];
        if (c < 32 || size.width() <= 0 || size.height() <= 0 || !m_glyphsTextureCoords[c].isValid())
            return false;
        glyph = Rect(positions[i] + m_glyphsOffset[c], size);
        return true;
    };
    Rect ink(Point(0, 0), textBoxSize);
    Rect glyph;
    for (size_t i = 0; i < count; ++i)
        if (glyphAt(i, glyph))
            ink = ink.united(glyph);
    if (ink.width() > MaxPictureSize || ink.height() > MaxPictureSize)
        return nullptr;
    origin = ink.topLeft();

    const Image* const sheetImage = sheetPixels();
    if (!sheetImage)
        return nullptr;
    auto picture = std::make_shared<Image>(ink.size(), 4);
    const int sheetWidth = sheetImage->getWidth();
    const int sheetHeight = sheetImage->getHeight();
    const int width = ink.width();
    const uint8_t* sheet = sheetImage->getPixels().data();
    uint8_t* out = picture->getPixelData();
    for (size_t i = 0; i < count; ++i) {
        if (!glyphAt(i, glyph))
            continue;
        const Rect& source = m_glyphsTextureCoords[static_cast<uint8_t>(text[i])];
        glyph.translate(Point(-origin.x, -origin.y));
        // A quad stretches its texels over the glyph: the nearest texel, as unfiltered.
        for (int y = 0; y < glyph.height(); ++y) {
            const int sy = source.top() + y * source.height() / glyph.height();
            if (sy < 0 || sy >= sheetHeight)
                continue;
            for (int x = 0; x < glyph.width(); ++x) {
                const int sx = source.left() + x * source.width() / glyph.width();
                if (sx < 0 || sx >= sheetWidth)
                    continue;
                const uint8_t* s = sheet + (static_cast<size_t>(sy) * static_cast<size_t>(sheetWidth) + static_cast<size_t>(sx)) * 4;
                uint8_t* d = out + (static_cast<size_t>(glyph.top() + y) * static_cast<size_t>(width) + static_cast<size_t>(glyph.left() + x)) * 4;
                const int sa = s[3];
                if (sa == 0)
                    continue;
                const int da = d[3];
                if (sa == 255 || da == 0) {
                    std::copy(s, s + 4, d);
                    continue;
                }
                // Source over destination, unpremultiplied: drawn over a
                // background, the picture blends as the two quads would.
                const int below = da * (255 - sa);
                const int a = sa * 255 + below;
                for (int c = 0; c < 3; ++c)
                    d[c] = static_cast<uint8_t>((s[c] * sa * 255 + d[c] * below + a / 2) / a);
                d[3] = static_cast<uint8_t>((a + 127) / 255);
            }
        }
    }
    return picture;
}

std::vector<std::pair<Color, std::shared_ptr<CoordsBuffer>>> BitmapFont::fillColoredCoordsBuffers(
    std::string_view text, const std::vector<ColorRun>& colors, const Size& textBoxSize, int align, const Rect& screenRect,
    const std::vector<Point>& positions) const
{
    std::vector<std::pair<Color, std::shared_ptr<CoordsBuffer>>> result;
    if (colors.empty())
        return result;
    absl::flat_hash_map<uint32_t, size_t> bufferOfColor;
    size_t run = 0;
    forEachGlyphQuad(text, textBoxSize, align, screenRect, positions, [&](size_t index, const Rect& glyph, Rect source) {
        while (run + 1 < colors.size() && static_cast<size_t>(std::max(colors[run + 1].first, 0)) <= index)
            ++run;
        const uint32_t rgba = colors[run].second.rgba();
        auto [it, added] = bufferOfColor.try_emplace(rgba, result.size());
        if (added)
            result.emplace_back(Color(rgba), std::make_shared<CoordsBuffer>());
        CoordsBuffer& coords = *result[it->second].second;
        if (source.isValid())
            coords.addRect(glyph, source);
        else
            coords.addRect(glyph);
    });
    return result;
}
