// Glyph positions of a text edit's displayed text, kept per line: an edit of
// left-aligned text lays out only its own paragraphs and moves the lines below.

#include "uitextedit.h"

#include <algorithm>

namespace
{
    int floorDiv(int value, int divisor) { return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor); }

    // Line starts and widths as the font measures them: spacing between glyphs, none before a line feed.
    void measureLines(const BitmapFont& font, std::string_view text, int32_t base, std::vector<int32_t>& starts, std::vector<int32_t>& widths)
    {
        const auto& advances = font.getGlyphsAdvance();
        const int spacing = font.getGlyphSpacing().width();
        starts.push_back(base);
        int width = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<uint8_t>(text[i]);
            if (c == '\n') {
                widths.push_back(width);
                width = 0;
                starts.push_back(base + static_cast<int32_t>(i) + 1);
                continue;
            }
            if (c < 32)
                continue;
            width += advances[c];
            if (i + 1 < text.size() && text[i + 1] != '\n')
                width += spacing;
        }
        widths.push_back(width);
    }

    // Control characters have no glyph: their positions are zero, so that any layout gives the same list.
    void clearControlPositions(std::string_view text, std::vector<Point>& positions)
    {
        for (size_t i = 0; i < text.size() && i < positions.size(); ++i)
            if (static_cast<uint8_t>(text[i]) < 32)
                positions[i] = Point(0, 0);
    }
}

bool UITextEdit::laysOutLeftAligned() const { return (getTextAlign() & (Fw::AlignRight | Fw::AlignHorizontalCenter)) == 0; }

int UITextEdit::lineOf(int displayIndex) const
{
    if (m_lineStarts.empty())
        return 0;
    const auto line = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), displayIndex) - m_lineStarts.begin() - 1;
    return static_cast<int>(std::max<ptrdiff_t>(0, line));
}

int UITextEdit::lineEndOf(int line) const
{
    if (static_cast<size_t>(line) + 1 < m_lineStarts.size())
        return m_lineStarts[static_cast<size_t>(line) + 1] - 1;
    return displayLength();
}

void UITextEdit::layoutAll()
{
    m_lineStarts.clear();
    m_lineWidths.clear();
    m_layoutAlign = getTextAlign();
    m_layoutValid = true;
    if (!getFontPtr()) {
        glyphPositionsState().clear();
        m_lineStarts.push_back(0);
        m_lineWidths.push_back(0);
        textSizeState() = Size(0, 0);
        return;
    }
    getFontPtr()->layoutGlyphs(m_displayedText, getTextAlign(), glyphPositionsState(), &textSizeState());
    glyphPositionsState().resize(m_displayedText.size());
    clearControlPositions(m_displayedText, glyphPositionsState());
    measureLines(*getFontPtr(), m_displayedText, 0, m_lineStarts, m_lineWidths);
}

void UITextEdit::layoutSegment(int32_t displayStart, int32_t oldDisplayEnd, int32_t newDisplayEnd)
{
    if (!getFontPtr() || !laysOutLeftAligned() || m_layoutAlign != getTextAlign() || m_lineStarts.empty() ||
        glyphPositionsState().size() != static_cast<size_t>(displayLength() - (newDisplayEnd - oldDisplayEnd))) {
        m_layoutValid = false;
        return;
    }
    const int lineHeight = getFontPtr()->getGlyphHeight() + getFontPtr()->getGlyphSpacing().height();
    const int firstLine = lineOf(displayStart);
    const int lastLine = lineOf(oldDisplayEnd);
    const std::string_view segment = std::string_view(m_displayedText).substr(static_cast<size_t>(displayStart),
                                                                              static_cast<size_t>(newDisplayEnd - displayStart));

    std::vector<Point> positions;
    Size box;
    getFontPtr()->layoutGlyphs(segment, BitmapFont::AlignTopLeft, positions, &box);
    positions.resize(segment.size());
    clearControlPositions(segment, positions);
    for (size_t i = 0; i < segment.size(); ++i)
        if (static_cast<uint8_t>(segment[i]) >= 32)
            positions[i].y += firstLine * lineHeight;

    std::vector<int32_t> starts;
    std::vector<int32_t> widths;
    measureLines(*getFontPtr(), segment, displayStart, starts, widths);
    const int lineShift = static_cast<int>(starts.size()) - (lastLine - firstLine + 1);
    const int32_t displayShift = newDisplayEnd - oldDisplayEnd;

    // Positions: the segment replaces the old stretch, the glyphs below move by the added lines.
    std::vector<Point> tail(glyphPositionsState().begin() + oldDisplayEnd, glyphPositionsState().end());
    glyphPositionsState().resize(static_cast<size_t>(displayStart));
    glyphPositionsState().insert(glyphPositionsState().end(), positions.begin(), positions.end());
    const size_t tailStart = glyphPositionsState().size();
    glyphPositionsState().insert(glyphPositionsState().end(), tail.begin(), tail.end());
    if (lineShift != 0)
        for (size_t i = tailStart; i < glyphPositionsState().size(); ++i)
            if (static_cast<uint8_t>(m_displayedText[i]) >= 32)
                glyphPositionsState()[i].y += lineShift * lineHeight;

    std::vector<int32_t> startTail(m_lineStarts.begin() + lastLine + 1, m_lineStarts.end());
    std::vector<int32_t> widthTail(m_lineWidths.begin() + lastLine + 1, m_lineWidths.end());
    m_lineStarts.resize(static_cast<size_t>(firstLine));
    m_lineWidths.resize(static_cast<size_t>(firstLine));
    m_lineStarts.insert(m_lineStarts.end(), starts.begin(), starts.end());
    m_lineWidths.insert(m_lineWidths.end(), widths.begin(), widths.end());
    for (const int32_t start : startTail)
        m_lineStarts.push_back(start + displayShift);
    m_lineWidths.insert(m_lineWidths.end(), widthTail.begin(), widthTail.end());

    const int width = *std::max_element(m_lineWidths.begin(), m_lineWidths.end());
    const int lines = static_cast<int>(m_lineStarts.size());
    textSizeState() = Size(width, getFontPtr()->getYOffset() + getFontPtr()->getGlyphHeight() + (lines - 1) * lineHeight);
}

std::pair<int32_t, int32_t> UITextEdit::visibleGlyphRange(int dy, const Rect& area) const
{
    const auto whole = std::pair<int32_t, int32_t>(0, displayLength());
    if (!getFontPtr() || !laysOutLeftAligned() || m_lineStarts.empty())
        return whole;
    const int lineHeight = getFontPtr()->getGlyphHeight() + getFontPtr()->getGlyphSpacing().height();
    if (lineHeight <= 0)
        return whole;
    // Every glyph's reach around its line, so that no glyph that shows is left out.
    int highest = 0;
    int lowest = 0;
    const auto& sizes = getFontPtr()->getGlyphsSize();
    const auto& offsets = getFontPtr()->getGlyphsOffset();
    for (int c = 32; c < BitmapFont::GlyphCount; ++c) {
        highest = std::min(highest, offsets[c].y);
        lowest = std::max(lowest, offsets[c].y + sizes[c].height() - 1);
    }
    const int offsetY = m_textVirtualOffset.y;
    const int lastLineIndex = static_cast<int>(m_lineStarts.size()) - 1;
    const int first = std::max(0, floorDiv(offsetY - dy - lowest, lineHeight));
    const int last = std::min(lastLineIndex, floorDiv(offsetY + area.height() - 1 - dy - highest, lineHeight) + 1);
    if (first > last)
        return { 0, 0 };
    return { m_lineStarts[static_cast<size_t>(first)], last < lastLineIndex ? m_lineStarts[static_cast<size_t>(last) + 1] : displayLength() };
}
