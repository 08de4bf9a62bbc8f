// Drawing of a text edit: the cached glyph rectangles, the selection lists
// (rebuilt only when marked dirty), the placeholder and the blinking cursor.

#include "uitextedit.h"

#include <algorithm>

#include <framework/core/dispatcherhooks.h>
#include <framework/graphics/coordsbuffer.h>
#include <framework/graphics/drawpoolmanager.h>

void UITextEdit::drawSelf(DrawPoolType type)
{
    if (type != DrawPoolType::FOREGROUND)
        return;
    const Rect& rect = getRect();
    drawBackground(rect);
    drawBorder(rect);
    drawImage(rect);
    drawIcon(rect);
    if (!getFontPtr() || !getFontPtr()->getTexture())
        return;

    const bool selectionDirty = hasEditProp(EditSelectionDirty);
    setEditProp(EditSelectionDirty, false);
    const TexturePtr& texture = getFontPtr()->getTexture();
    const int count = glyphCount();
    if (count == 0 && m_placeholderColor != Color::alpha && !m_placeholder.empty() && m_placeholderFont)
        m_placeholderFont->drawText(m_placeholder, m_textArea, m_placeholderColor, m_placeholderAlign);

    if (getColor() != Color::alpha) {
        if (!getDrawnColorSpans().empty()) {
            // Coloured text draws through the widget's buffers, one record per colour.
            for (const auto& [color, coords] : coloredTextCoordsState())
                g_atlas.addTexturedCoordsBuffer(texture, coords, color);
        } else {
            // Glyphs outside the stretch that may show have empty rectangles.
            for (int i = std::max(0, m_visibleFirst); i < std::min(count, m_visibleEnd); ++i) {
                const auto& [dest, source] = m_glyphRects[static_cast<size_t>(i)];
                if (dest.isValid() && source.isValid())
                    g_atlas.addTexturedRect(dest, texture, source, getColor());
            }
        }
        if (const auto& underline = getTextEventUnderline(); underline && underline->getVertexCount() > 0)
            g_atlas.addTexturedCoordsBuffer(nullptr, underline, getColor());
    }

    if (m_selectionEnd - m_selectionStart >= 1) {
        if (selectionDirty)
            rebuildSelectionLists();
        for (const Rect& background : m_selectionBackgroundRects)
            g_atlas.addFilledRect(background, m_selectionBackgroundColor);
        for (const auto& [dest, source] : m_selectedGlyphs)
            g_atlas.addTexturedRect(dest, texture, source, m_selectionColor);
    }

    drawCursor();
}

void UITextEdit::rebuildSelectionLists()
{
    m_selectedGlyphs.clear();
    m_selectionBackgroundRects.clear();
    const int count = glyphCount();
    int start = std::clamp(m_selectionStart, 0, textLength());
    int end = std::clamp(m_selectionEnd, 0, textLength());
    if (start > end)
        std::swap(start, end);
    const int low = std::clamp(toDisplay(start), 0, count);
    const int high = std::clamp(toDisplay(end), 0, count);

    const auto& sizes = getFontPtr()->getGlyphsSize();
    const auto& offsets = getFontPtr()->getGlyphsOffset();
    const int glyphHeight = getFontPtr()->getGlyphHeight();
    const Rect padding = getPaddingRect();
    const auto code = [this](int k) { return static_cast<uint8_t>(m_displayedText[static_cast<size_t>(k)]); };
    const auto screenX = [&](int k) { return m_textArea.left() - m_textVirtualOffset.x + getGlyphPositions()[static_cast<size_t>(k)].x + offsets[code(k)].x; };

    for (int i = low; i < high; ++i) {
        const uint8_t c = code(i);
        const auto& glyph = m_glyphRects[static_cast<size_t>(i)];
        if (glyph.first.isValid())
            m_selectedGlyphs.push_back(glyph);
        const int x = screenX(i);
        const int y = m_textArea.top() - m_textVirtualOffset.y + getGlyphPositions()[static_cast<size_t>(i)].y;
        int width = 0;
        const bool nextOnRow = i + 1 < static_cast<int>(getGlyphPositions().size()) && i + 1 < displayLength() &&
                               getGlyphPositions()[static_cast<size_t>(i) + 1].y == getGlyphPositions()[static_cast<size_t>(i)].y;
        if (nextOnRow && c >= 32)
            width = screenX(i + 1) - x;
        if (width == 0) {
            if (c >= 32) {
                width = sizes[c].width() + offsets[c].x;
                if (glyph.first.isValid())
                    width = std::max(width, glyph.first.right() - x);
                if (c == ' ')
                    width = std::max(width, glyphHeight / 4);
            } else if (c == '\n') {
                width = glyphHeight / 4;
            }
        }
        if (width < 1)
            continue;
        const Rect background = Rect(x, y, width, glyphHeight).intersection(padding);
        if (background.isValid())
            m_selectionBackgroundRects.push_back(background);
    }
}

void UITextEdit::drawCursor()
{
    if (!isExplicitlyEnabled() || !isCursorVisible() || !isCursorInView() || !hasState(Fw::ActiveState) || m_cursorPos < 0)
        return;
    const int64_t now = dispatcherhooks::millis();
    switch (blinkPhase(now - m_cursorBlinkStart)) {
        case BlinkPhase::Shown:
            break;
        case BlinkPhase::Restart:
            m_cursorBlinkStart = now;
            return;
        case BlinkPhase::Hidden:
            return;
    }

    const int count = glyphCount();
    const int cursor = std::clamp(toDisplay(m_cursorPos), 0, count);
    const int glyphHeight = getFontPtr()->getGlyphHeight();
    const int spacingHeight = getFontPtr()->getGlyphSpacing().height();
    const auto& offsets = getFontPtr()->getGlyphsOffset();
    const auto destAt = [this](int k) -> const Rect& { return m_glyphRects[static_cast<size_t>(k)].first; };

    std::vector<Line> lines = splitLines(m_displayedText);
    for (Line& line : lines) {
        for (int k = line.first; k < line.end && k < count; ++k) {
            const Rect& dest = destAt(k);
            if (!dest.isValid())
                continue;
            const int top = dest.top() - offsets[static_cast<uint8_t>(m_displayedText[static_cast<size_t>(k)])].y;
            // The first glyph of a line gives its top; the others can only raise it.
            line.top = line.hasGlyph ? std::min(line.top, top) : top;
            line.hasGlyph = true;
            line.bottom = std::max(line.bottom, top + glyphHeight);
            line.left = std::min(line.left, dest.left());
            line.right = std::max(line.right, dest.right());
        }
    }
    for (size_t l = 0; l < lines.size(); ++l) {
        Line& line = lines[l];
        if (!line.hasGlyph) {
            if (l > 0) {
                line.top = lines[l - 1].bottom + spacingHeight;
            } else {
                const auto later = std::find_if(lines.begin() + 1, lines.end(), [](const Line& other) { return other.hasGlyph; });
                line.top = later != lines.end() ? later->top - spacingHeight - glyphHeight : m_textArea.top();
            }
            line.bottom = line.top + glyphHeight;
            line.left = getRect().left() + getPaddingLeft();
            line.right = line.left;
        }
    }

    const Line* cursorLine = &lines.back();
    for (const Line& line : lines) {
        if (line.first <= cursor && cursor <= line.end) {
            cursorLine = &line;
            break;
        }
    }
    int x = cursorLine->left;
    if (cursorLine->hasGlyph) {
        if (cursor < count && destAt(cursor).isValid())
            x = destAt(cursor).left();
        else if (cursor > 0 && destAt(cursor - 1).isValid())
            x = destAt(cursor - 1).right();
    }
    const bool insideSelection = hasSelection() && m_selectionStart <= m_cursorPos && m_cursorPos <= m_selectionEnd;
    g_atlas.addFilledRect(Rect::fromEdges(x, cursorLine->top, x, cursorLine->top + glyphHeight - 1),
                          insideSelection ? m_selectionColor : getColor());
}
