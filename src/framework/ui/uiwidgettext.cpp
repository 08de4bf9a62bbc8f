// The widget's text: setting it, laying it out and recording it each frame.

#include "uiwidget.h"

#include <algorithm>
#include <cctype>

#include <framework/graphics/bitmapfont.h>
#include <framework/graphics/coordsbuffer.h>
#include <framework/graphics/drawpool.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/fontmanager.h>

#include "uirepaint.h"
#include "uitextlayout.h"

namespace
{
    std::string upperCased(std::string text)
    {
        for (char& c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    }

    // The text stops at its first zero byte.
    std::string_view untilZero(std::string_view text) { return text.substr(0, std::min(text.find('\0'), text.size())); }

    std::vector<BitmapFont::ColorRun> colorRuns(const std::vector<TextColorSpan>& spans)
    {
        std::vector<BitmapFont::ColorRun> runs;
        runs.reserve(spans.size());
        for (const TextColorSpan& span : spans)
            runs.emplace_back(span.start, span.color);
        return runs;
    }
}

void UIWidget::setupTextDefaults()
{
    lookChanged();
    m_font = g_fonts.getDefaultWidgetFont() ? g_fonts.getDefaultWidgetFont() : g_fonts.getDefaultFont();
    m_textDefaultColor = m_color;
    m_textCoords = std::make_shared<CoordsBuffer>();
    m_textEventUnderline = std::make_shared<CoordsBuffer>();
}

void UIWidget::setText(std::string_view text, bool dontFireEvent)
{
    lookChanged();
    if (isDestroyed())
        return;
    std::string newText(untilZero(text));
    if (hasProp(PropTextOnlyUpperCase))
        newText = upperCased(std::move(newText));
    if (newText == m_text && m_colorSpans.empty())
        return;

    m_colorSpans.clear();
    m_drawnColorSpans.clear();
    m_coloredTextCoords.clear();
    m_textEvents.clear();
    std::string oldText = std::move(m_text);
    m_text = std::move(newText);

    if (!isOnHtml() || isTextEdit()) {
        updateText();
    } else {
        // Markup text is laid out by the document's layout pass.
        applyWhiteSpace();
        scheduleHtmlTask(PropHtmlChildrenPending);
        refreshHtmlAncestors(true);
    }

    if (!dontFireEvent)
        onTextChange(m_text, oldText);
}

void UIWidget::setTextAlign(Fw::AlignmentFlag align)
{
    lookChanged();
    if (align == m_textAlign)
        return;
    m_textAlign = align;
    updateText();
}


void UIWidget::updateText()
{
    lookChanged();
    if (isDestroyed())
        return;
    if (m_textEventListeners != 0 && m_textEvents.empty())
        parseTextEvents();

    const std::string source = uitextlayout::overflowCut(m_text, m_textOverflowLength, m_textOverflowCharacter);
    if (hasProp(PropTextWrap) && m_rect.isValid() && m_font) {
        m_drawnColorSpans = m_colorSpans;
        m_textWrapWidth = m_rect.width();
        std::vector<TextWrapEdit> edits;
        m_drawText = m_font->wrapText(source, m_textWrapWidth - m_textOffset.x, getTextLayoutOptions(), &edits);
        // Inserted bytes move the spans that start at or after them; dropped
        // ones move back those after them, and a span that started inside
        // the dropped bytes starts where they were.
        for (const TextWrapEdit& edit : edits) {
            for (TextColorSpan& span : m_drawnColorSpans) {
                if (edit.length > 0) {
                    if (span.start >= edit.at)
                        span.start += edit.length;
                } else if (span.start >= edit.at - edit.length) {
                    span.start += edit.length;
                } else if (span.start > edit.at) {
                    span.start = edit.at;
                }
            }
        }
    } else {
        m_drawText = source;
        m_drawnColorSpans = m_colorSpans;
    }

    if (m_font)
        m_font->layoutGlyphs(m_drawText, m_textAlign, m_glyphsPositions, &m_textSize);

    if (!m_rect.isValid() || hasProp(PropTextHorizontalAutoResize | PropTextVerticalAutoResize)) {
        const int oldHeight = m_rect.height();
        autoResizeToText(m_textSize, std::max(1.0f, m_fontScale));
        // A fit-content parent measures its text itself; other ancestors must take the new height.
        if (m_rect.height() != oldHeight && m_parent && isHtmlTextNode() &&
            (m_parent->getCssWidth().unit != Css::UnitFitContent || m_parent->getDisplay() == Css::DisplayTableCell))
            invalidateHtmlHeights();
    }

    m_textCachedRect = Rect();
    uirepaint::request();
}

void UIWidget::autoResizeToText(const Size& textSize, float scale)
{
    int width = m_rect.width();
    int height = m_rect.height();
    if (width <= 0 || (hasProp(PropTextHorizontalAutoResize) && !hasProp(PropTextWrap)))
        width = static_cast<int>(static_cast<float>(m_padding.left + m_padding.right + m_textOffset.x + textSize.width()) * scale);
    if (height <= 0 || hasProp(PropTextVerticalAutoResize))
        height = static_cast<int>(static_cast<float>(m_padding.top + m_padding.bottom + m_textOffset.y + textSize.height()) * scale);
    setRect(Rect(m_rect.topLeft(), Size(width, height)));
}

void UIWidget::resizeToText()
{
    const float scale = std::max(1.0f, m_fontScale);
    const int width = static_cast<int>(static_cast<float>(m_padding.left + m_padding.right + m_textSize.width() + m_textOffset.x) * scale);
    const int height = static_cast<int>(static_cast<float>(m_padding.top + m_padding.bottom + m_textSize.height() + m_textOffset.y) * scale);
    setRect(Rect(m_rect.topLeft(), Size(width, height)));
}

void UIWidget::updateNaturalTextSize()
{
    if (!isOnHtml() || !m_font)
        return;
    thread_local std::vector<Point> positions;
    m_font->layoutGlyphs(m_text, BitmapFont::AlignTopLeft, positions, &m_naturalTextSize);
    m_htmlTextSize = m_naturalTextSize;
}

void UIWidget::drawText(const Rect& screenCoords)
{
    if (m_drawText.empty() || m_color.a() == 0.0f || !m_font)
        return;
    DrawPool* pool = g_atlas.getCurrentPool();
    if (!pool)
        return;

    if (screenCoords != m_textCachedRect) {
        m_textCachedRect = screenCoords;
        Point offset = m_textOffset;
        Rect rect = screenCoords;
        if (m_fontScale != 1.0f && m_fontScale != 0.0f) {
            // Drawn at the pool's scale: the rectangle is laid out in font pixels.
            const float k = 1.0f - 1.0f / m_fontScale;
            const auto unscale = [k](int v) { return static_cast<int>(static_cast<float>(v) - static_cast<float>(v) * k); };
            offset = Point(unscale(offset.x), unscale(offset.y));
            rect = Rect::fromEdges(unscale(rect.left()), unscale(rect.top()), unscale(rect.right()), unscale(rect.bottom()));
        }
        rect.translate(offset);
        if (m_textEventListeners != 0)
            updateGlyphRects();
        if (m_drawnColorSpans.empty()) {
            m_coloredTextCoords.clear();
            m_font->fillCoordsBuffer(*m_textCoords, m_drawText, m_textSize, m_textAlign, rect, m_glyphsPositions);
        } else {
            m_coloredTextCoords = m_font->fillColoredCoordsBuffers(m_drawText, colorRuns(m_drawnColorSpans), m_textSize, m_textAlign, rect,
                                                                   m_glyphsPositions);
        }
    }

    pool->setScaleFactor(m_fontScale);
    pool->setDrawOrder(static_cast<DrawOrder>(getTextDrawOrder()));
    const TexturePtr& texture = m_font->getTexture();
    if (!m_drawnColorSpans.empty() && !m_coloredTextCoords.empty()) {
        for (const auto& [color, coords] : m_coloredTextCoords)
            g_atlas.addTexturedCoordsBuffer(texture, coords, color);
    } else {
        g_atlas.addTexturedCoordsBuffer(texture, m_textCoords, m_color);
    }
    pool->setDrawOrder(DrawOrder::FIRST);
    pool->setScaleFactor(1.0f);

    if (m_textEventUnderline && m_textEventUnderline->getVertexCount() > 0)
        g_atlas.addTexturedCoordsBuffer(nullptr, m_textEventUnderline, m_color);
}

void UIWidget::setFontPixelSize(int size)
{
    if (isDestroyed() || size < 1)
        return;
    const std::string file = !m_ttfFile.empty() ? m_ttfFile : m_font ? m_font->getTrueTypeFile() : std::string();
    if (file.empty()) {
        setFontScale(static_cast<float>(size) / 10.0f);
        return;
    }
    if (m_fontScale != 1.0f)
        setFontScale(1.0f);
    setTTFFont(file, size, m_strokeWidth, m_strokeColor);
}

std::string UIWidget::getFont() const { return m_font ? m_font->getName() : std::string(); }

void UIWidget::setFont(const std::string& fontName)
{
    lookChanged();
    if (isDestroyed())
        return;
    m_font = g_fonts.getFont(fontName);
    m_ttfFile.clear();
    m_ttfBaseName.clear();
    m_ttfSize = 0;
    m_textCachedRect = Rect();
    updateNaturalTextSize();
    updateText();
    onFontChange(fontName);
    scheduleHtmlTask(PropHtmlChildrenPending);
    refreshHtmlAncestors(true);
}

void UIWidget::setTTFFont(const std::string& file, int size, int strokeWidth, const Color& strokeColor)
{
    lookChanged();
    if (isDestroyed())
        return;
    const std::string baseName = uitextlayout::ttfBaseName(file);
    std::string fontName = uitextlayout::ttfFontName(baseName, size, strokeWidth, strokeColor);
    if (!g_fonts.fontExists(fontName)) {
        // The loader registers the font under its own name for the file: look it up by that.
        fontName = g_fonts.importTTFFont(file, size, strokeWidth, strokeColor);
        // The font manager has logged the failure; the widget keeps its font.
        if (fontName.empty())
            return;
    }
    m_strokeWidth = strokeWidth;
    m_strokeColor = strokeColor;
    m_ttfFile = file;
    m_ttfBaseName = baseName;
    m_ttfSize = size;
    m_font = g_fonts.getFont(fontName);
    m_textCachedRect = Rect();
    updateNaturalTextSize();
    updateText();
    onFontChange(file);
    scheduleHtmlTask(PropHtmlChildrenPending);
    refreshHtmlAncestors(true);
}

void UIWidget::setStroke(int width, const Color& color)
{
    if (isDestroyed())
        return;
    if (!m_font) {
        m_strokeWidth = width;
        m_strokeColor = color;
        return;
    }
    if (!m_ttfFile.empty() && m_ttfSize >= 1) {
        setTTFFont(m_ttfFile, m_ttfSize, width, color);
        return;
    }
    const uitextlayout::FontNameParts parts = uitextlayout::splitFontName(m_font->getName());
    if (parts.baseName.empty()) {
        m_strokeWidth = width;
        m_strokeColor = color;
        return;
    }
    setTTFFont(parts.baseName, parts.size, width, color);
}

void UIWidget::recolorDefaultTextSpans(const Color& newColor)
{
    lookChanged();
    const uint32_t old = m_textDefaultColor.rgba();
    for (auto* spans : { &m_colorSpans, &m_drawnColorSpans })
        for (TextColorSpan& span : *spans)
            if (span.color.rgba() == old)
                span.color = newColor;
    m_textDefaultColor = newColor;
    m_coloredTextCoords.clear();
    if (m_textCoords)
        m_textCoords->clear();
    m_textCachedRect = Rect();
}
