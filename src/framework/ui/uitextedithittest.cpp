// The geometric questions of a text edit, answered from the glyph rectangles
// of the last layout: the text index under a point, the cursor one line up or
// down, and the ends of the cursor's displayed line.

#include "uitextedit.h"

#include <algorithm>
#include <cstdlib>

namespace
{
    int spacingHeightOf(const BitmapFontPtr& font) { return font ? font->getGlyphSpacing().height() : 0; }
    int glyphHeightOf(const BitmapFontPtr& font) { return font ? font->getGlyphHeight() : 0; }
}

int UITextEdit::getTextPos(const Point& point) const
{
    if (m_displayedText.empty())
        return 0;
    const int count = glyphCount();
    const int glyphHeight = glyphHeightOf(getFontPtr());
    const int spacingHeight = spacingHeightOf(getFontPtr());

    std::vector<Line> lines = splitLines(m_displayedText);
    for (Line& line : lines) {
        for (int k = line.first; k < line.end && k < count; ++k) {
            const Rect& dest = m_glyphRects[static_cast<size_t>(k)].first;
            if (!dest.isValid())
                continue;
            // The first glyph of a line gives its top; the others can only raise it.
            line.top = line.hasGlyph ? std::min(line.top, dest.top()) : dest.top();
            line.hasGlyph = true;
            line.bottom = std::max(line.bottom, dest.bottom());
            line.left = std::min(line.left, dest.left());
            line.right = std::max(line.right, dest.right());
        }
    }
    for (size_t l = 0; l < lines.size(); ++l) {
        Line& line = lines[l];
        if (line.hasGlyph)
            continue;
        if (l == 0) {
            const auto later = std::find_if(lines.begin() + 1, lines.end(), [](const Line& other) { return other.hasGlyph; });
            if (later != lines.end()) {
                line.top = later->top - spacingHeight - glyphHeight;
                line.bottom = later->top - spacingHeight;
            } else {
                line.top = m_textArea.top() - m_textVirtualOffset.y;
                line.bottom = line.top + glyphHeight;
            }
        } else {
            int previousBottom = lines[l - 1].bottom;
            if (previousBottom < 1)
                previousBottom = static_cast<int>(l - 1) * (glyphHeight + spacingHeight) + m_textArea.top() - m_textVirtualOffset.y;
            line.top = previousBottom + spacingHeight;
            line.bottom = previousBottom + glyphHeight + spacingHeight;
        }
        line.left = m_textArea.left();
        line.right = m_textArea.left();
    }

    const int x = point.x;
    const int y = point.y;
    if (y < lines.front().top)
        return 0;
    if (y > lines.back().bottom)
        return textLength();

    size_t chosen = lines.size() - 1;
    for (size_t l = 0; l < lines.size(); ++l) {
        if (lines[l].top <= y && y <= lines[l].bottom) {
            chosen = l;
            break;
        }
        if (l + 1 < lines.size() && y > lines[l].bottom && y < lines[l + 1].top) {
            chosen = lines[l + 1].top - y < y - lines[l].bottom ? l + 1 : l;
            break;
        }
    }
    const Line& line = lines[chosen];

    int result = 0;
    if (!line.hasGlyph || x <= line.left) {
        result = toText(line.first);
    } else if (x >= line.right) {
        if (chosen + 1 == lines.size() && line.end == displayLength())
            return textLength();
        int index = toText(line.first);
        const bool endsInLineFeed = line.end < displayLength() && m_displayedText[static_cast<size_t>(line.end)] == '\n';
        if (endsInLineFeed && line.end > line.first && toText(line.end - 1) < toText(line.end))
            index = toText(line.end - 1);
        while (index < textLength() && toDisplay(index + 1) <= line.end)
            ++index;
        result = index;
    } else {
        int hit = -1;
        for (int k = line.first; k < line.end && k < count; ++k) {
            const Rect& dest = m_glyphRects[static_cast<size_t>(k)].first;
            if (!dest.isValid())
                continue;
            hit = k;
            if (dest.right() > x)
                break;
        }
        result = toText(hit < 0 ? line.first : hit);
    }
    return boundary(std::clamp(result, 0, textLength()));
}

void UITextEdit::moveCursorVertically(bool up)
{
    const int count = glyphCount();
    const int cursor = std::clamp(toDisplay(m_cursorPos), 0, count);
    const auto destAt = [this](int k) -> const Rect& { return m_glyphRects[static_cast<size_t>(k)].first; };
    if (m_preferredColumn < 0) {
        if (cursor < count && destAt(cursor).isValid())
            m_preferredColumn = destAt(cursor).left();
        else if (cursor > 0 && cursor - 1 < count && destAt(cursor - 1).isValid())
            m_preferredColumn = destAt(cursor - 1).right();
        else
            m_preferredColumn = getRect().left() + getPaddingLeft();
    }

    std::vector<Line> lines = splitLines(m_displayedText);
    int current = 0;
    for (size_t l = 0; l < lines.size(); ++l) {
        if (lines[l].first <= cursor && cursor <= lines[l].end) {
            current = static_cast<int>(l);
            break;
        }
    }
    const int target = current + (up ? -1 : 1);
    if (target < 0) {
        setCursorPos(0, true, true);
        return;
    }
    if (target >= static_cast<int>(lines.size())) {
        setCursorPos(textLength(), true, true);
        return;
    }

    const Line& line = lines[static_cast<size_t>(target)];
    std::vector<int> boundaries;
    int left = INT32_MAX;
    for (int k = line.first; k < line.end && k < count; ++k)
        if (destAt(k).isValid())
            left = std::min(left, destAt(k).left());
    boundaries.push_back(left == INT32_MAX ? m_textArea.left() : left);
    for (int k = line.first; k < line.end && k < count; ++k)
        if (destAt(k).isValid())
            boundaries.push_back(destAt(k).right());

    const int column = m_preferredColumn;
    const int last = static_cast<int>(boundaries.size()) - 1;
    int chosen = last;
    if (column < boundaries.back()) {
        chosen = 0;
        for (int j = 0; j <= last; ++j) {
            if (std::abs(boundaries[static_cast<size_t>(j)] - column) < std::abs(boundaries[static_cast<size_t>(chosen)] - column))
                chosen = j;
            if (boundaries[static_cast<size_t>(j)] > column)
                break;
        }
    }
    // Past the end of the target line the cursor lands before its last character.
    if (chosen == last)
        chosen = std::max(0, last - 1);
    const int display = std::clamp(line.first + chosen, 0, count);
    setCursorPos(toText(display), true, true);
}

int UITextEdit::lineStartTarget() const
{
    const int cursor = toDisplay(m_cursorPos);
    if (cursor <= 0)
        return toText(0);
    const size_t feed = m_displayedText.rfind('\n', static_cast<size_t>(cursor - 1));
    const int start = feed == std::string::npos ? 0 : static_cast<int>(feed) + 1;
    return toText(start);
}

int UITextEdit::lineEndTarget() const
{
    const int cursor = toDisplay(m_cursorPos);
    int start = 0;
    if (cursor > 0) {
        const size_t feed = m_displayedText.rfind('\n', static_cast<size_t>(cursor - 1));
        start = feed == std::string::npos ? 0 : static_cast<int>(feed) + 1;
    }
    const size_t feed = m_displayedText.find('\n', static_cast<size_t>(cursor));
    const int end = feed == std::string::npos ? displayLength() : static_cast<int>(feed);
    if (m_textToDisplayIndex.empty())
        return std::clamp(end, 0, textLength());
    int index = toText(start);
    while (index < textLength() && toDisplay(index + 1) <= end)
        ++index;
    return index;
}
