// Coloured text, clickable text events and where they lie on the screen.

#include "uiwidget.h"

#include <algorithm>
#include <cctype>

#include <framework/graphics/bitmapfont.h>
#include <framework/graphics/coordsbuffer.h>

#include "texteventnames.h"
#include "uirichtext.h"

void UIWidget::setColoredText(std::string_view text, bool dontFireEvent)
{
    lookChanged();
    if (isDestroyed())
        return;
    m_colorSpans.clear();
    m_drawnColorSpans.clear();
    m_coloredTextCoords.clear();
    if (m_textCoords)
        m_textCoords->clear();
    m_textEvents.clear();
    text = text.substr(0, std::min(text.find('\0'), text.size()));

    m_textDefaultColor = m_color;
    std::string result = uirichtext::parseColoredText(text, m_textDefaultColor, m_colorSpans, m_textEvents);
    if (hasProp(PropTextOnlyUpperCase)) {
        for (char& c : result)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }

    std::string oldText = std::exchange(m_text, std::move(result));
    updateText();
    if (!dontFireEvent)
        onTextChange(m_text, oldText);
}

void UIWidget::parseTextEvents()
{
    m_textEvents.clear();
    m_text = uirichtext::parseTextEvents(m_text, m_textEvents);
}

std::string UIWidget::getTextByPos(const Point& point) const
{
    for (const TextEventArea& area : m_textEventAreas)
        if (area.rect.contains(point))
            return area.text;
    return {};
}

void UIWidget::setEventListener(uint8_t type)
{
    if (hasEventListener(type))
        return;
    m_textEventListeners |= type;
    if ((type == Fw::EventTextClick || type == Fw::EventTextHover) && m_textEventAreas.empty())
        updateGlyphRects();
}

void UIWidget::removeEventListener(uint8_t type)
{
    lookChanged();
    if (!hasEventListener(type))
        return;
    m_textEventListeners &= static_cast<uint8_t>(~type);
    if (type == Fw::EventTextClick || type == Fw::EventTextHover) {
        std::vector<TextEventArea>().swap(m_textEventAreas);
        m_textEventUnderline = std::make_shared<CoordsBuffer>();
    }
}

void UIWidget::updateGlyphRects()
{
    if (!m_rect.isValid() || !m_font)
        return;
    const size_t count = m_drawText.size();
    Size box;
    m_font->layoutGlyphs(m_drawText, m_textAlign, m_glyphsPositions, &box);
    m_glyphRects.assign(count, Rect());

    if (hasProp(PropTextHorizontalAutoResize | PropTextVerticalAutoResize)) {
        autoResizeToText(box, 1.0f);
        box = Size(box.width() + m_textOffset.x + m_padding.left + m_padding.right,
                   box.height() + m_textOffset.y + m_padding.top + m_padding.bottom);
    }

    const Rect content = Rect::fromEdges(m_rect.left() + m_padding.left, m_rect.top() + m_padding.top, m_rect.right() - m_padding.right,
                                         m_rect.bottom() - m_padding.bottom);
    int dx = 0;
    int dy = 0;
    if (m_textAlign & Fw::AlignBottom)
        dy = content.height() - box.height();
    else if (m_textAlign & Fw::AlignVerticalCenter)
        dy = (content.height() - box.height()) / 2;
    if (m_textAlign & Fw::AlignRight)
        dx = content.width() - box.width();
    else if (m_textAlign & Fw::AlignHorizontalCenter)
        dx = (content.width() - box.width()) / 2;

    const auto& sizes = m_font->getGlyphsSize();
    for (size_t i = 0; i < count && i < m_glyphsPositions.size(); ++i) {
        const auto c = static_cast<uint8_t>(m_drawText[i]);
        if (c < 32)
            continue;
        const Point& at = m_glyphsPositions[i];
        const Size& size = sizes[c];
        const int left = content.left() + at.x + dx;
        const int top = content.top() + at.y + dy;
        Rect glyph = Rect::fromEdges(left, top, left + size.width() - 1, top + size.height() - 1);
        if (glyph.right() < content.left() || glyph.left() > content.right() || glyph.bottom() < content.top() ||
            glyph.top() > content.bottom())
            continue;
        glyph.setRight(std::min(glyph.right(), content.right()));
        glyph.setBottom(std::min(glyph.bottom(), content.bottom()));
        m_glyphRects[i] = glyph;
    }
    updateTextEventAreas(m_glyphRects);
}

void UIWidget::updateTextEventAreas(const std::vector<Rect>& glyphRects)
{
    lookChanged();
    m_textEventAreas.clear();
    if (!m_textEventUnderline)
        m_textEventUnderline = std::make_shared<CoordsBuffer>();
    m_textEventUnderline->clear();
    if (glyphRects.empty() || m_textEvents.empty())
        return;

    const bool mapped = hasProp(PropTextWrap) && m_rect.isValid() && m_drawText != m_text;
    const std::vector<size_t> positions = mapped ? uirichtext::mapTextToDrawnText(m_text, m_drawText) : std::vector<size_t>();

    const auto underline = [this](const Rect& area) {
        for (int x = area.left(); x <= area.right(); x += 4)
            m_textEventUnderline->addRect(Rect::fromEdges(x, area.bottom() - 1, x + 1, area.bottom()));
    };
    const auto close = [&](const Rect& area, const TextEvent& event) {
        if (!area.isValid())
            return;
        m_textEventAreas.push_back(TextEventArea{ area, event.text });
        if (!event.noUnderline)
            underline(area);
    };

    for (const TextEvent& event : m_textEvents) {
        uint64_t start = event.start;
        uint64_t end = event.end;
        if (mapped) {
            start = std::min<uint64_t>(start, m_text.size());
            end = std::min<uint64_t>(end, m_text.size());
            if (start >= end) {
                start = 0;
                end = 0;
            }
            start = std::min<uint64_t>(positions[start], m_drawText.size());
            end = std::min<uint64_t>(positions[end], m_drawText.size());
        }
        start = std::min<uint64_t>(start, glyphRects.size());
        end = std::min<uint64_t>(end, glyphRects.size());

        Rect area;
        bool startsArea = true;
        for (uint64_t i = start; i < end; ++i) {
            if (i < m_drawText.size() && m_drawText[i] == '\n') {
                close(area, event);
                area = Rect();
                startsArea = true;
                continue;
            }
            const Rect& glyph = glyphRects[i];
            if (startsArea) {
                area = glyph;
                startsArea = false;
            } else {
                area.setRight(area.right() + (glyph.isValid() ? glyph.width() : 0));
            }
        }
        close(area, event);
    }
}
