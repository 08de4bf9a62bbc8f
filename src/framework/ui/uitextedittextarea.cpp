// The text area of a text edit: glyph placement, clipping, and the view
// scrolled to follow the cursor. Computed once per change, never per frame.

#include "uitextedit.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <tuple>

#include <framework/graphics/coordsbuffer.h>

#include "texteventnames.h"
#include "uirepaint.h"

Point UITextEdit::layoutCursorPosition(int& lineTop) const
{
    const int count = static_cast<int>(std::min(m_displayedText.size(), getGlyphPositions().size()));
    const int cursor = std::clamp(toDisplay(m_cursorPos), 0, count);
    const int glyphHeight = getFontPtr() ? getFontPtr()->getGlyphHeight() : 0;
    const int spacingHeight = getFontPtr() ? getFontPtr()->getGlyphSpacing().height() : 0;
    static const std::array<Size, BitmapFont::GlyphCount> noSizes{};
    const auto& sizes = getFontPtr() ? getFontPtr()->getGlyphsSize() : noSizes;
    const auto code = [this](int k) { return static_cast<uint8_t>(m_displayedText[static_cast<size_t>(k)]); };

    // Only the cursor's line is measured, and the lines above it only as far as the last one with glyphs.
    const auto measure = [&](int index) {
        Line line;
        line.first = m_lineStarts.empty() ? 0 : m_lineStarts[static_cast<size_t>(index)];
        line.end = lineEndOf(index);
        for (int k = line.first; k < line.end && k < count; ++k) {
            const uint8_t c = code(k);
            if (c < 32)
                continue;
            const Point& pos = getGlyphPositions()[static_cast<size_t>(k)];
            // The first glyph of a line gives its top; the others can only raise it.
            line.top = line.hasGlyph ? std::min(line.top, pos.y) : pos.y;
            line.hasGlyph = true;
            line.bottom = std::max(line.bottom, pos.y + sizes[c].height() - 1);
            line.left = std::min(line.left, pos.x);
            line.right = std::max(line.right, pos.x + sizes[c].width() - 1);
        }
        return line;
    };
    const int cursorLineIndex = lineOf(cursor);
    Line cursorLine = measure(cursorLineIndex);
    if (!cursorLine.hasGlyph) {
        int above = cursorLineIndex - 1;
        Line glyphLine;
        while (above >= 0 && !(glyphLine = measure(above)).hasGlyph)
            --above;
        // Lines without glyphs stack below the last one with glyphs, or from the top.
        const int bottom = above >= 0 ? glyphLine.bottom : glyphHeight;
        const int steps = cursorLineIndex - std::max(above, 0);
        cursorLine.top = steps == 0 ? 0 : bottom + steps * spacingHeight + (steps - 1) * glyphHeight;
        cursorLine.bottom = cursorLine.top + glyphHeight;
        cursorLine.left = 0;
        cursorLine.right = 0;
    }

    int x = cursorLine.left;
    if (cursorLine.hasGlyph) {
        if (cursor < count && code(cursor) >= 32) {
            x = getGlyphPositions()[static_cast<size_t>(cursor)].x;
        } else {
            for (int k = cursor < count ? cursor - 1 : count - 1; k >= cursorLine.first; --k) {
                if (code(k) >= 32) {
                    x = getGlyphPositions()[static_cast<size_t>(k)].x + sizes[code(k)].width();
                    break;
                }
            }
        }
    }
    lineTop = cursorLine.top;
    return { x, cursorLine.top };
}

void UITextEdit::layoutGlyphRects(int dx, int dy, const Rect& area, int32_t first, int32_t end)
{
    if (!getFontPtr())
        return;
    const auto& sizes = getFontPtr()->getGlyphsSize();
    const auto& offsets = getFontPtr()->getGlyphsOffset();
    const auto& sources = getFontPtr()->getGlyphsTextureCoords();
    const Point& offset = m_textVirtualOffset;
    for (auto i = static_cast<size_t>(first); i < static_cast<size_t>(end); ++i) {
        GlyphRect& entry = m_glyphRects[i];
        entry.first = Rect();
        const auto c = static_cast<uint8_t>(m_displayedText[i]);
        if (c < 32 || i >= getGlyphPositions().size())
            continue;
        const Point& pos = getGlyphPositions()[i];
        int left = pos.x + offsets[c].x + dx;
        int top = pos.y + offsets[c].y + dy;
        int right = left + sizes[c].width() - 1;
        int bottom = top + sizes[c].height() - 1;
        if (bottom < offset.y || right < offset.x)
            continue;
        Rect source = sources[c];
        if (top < offset.y) {
            source.setTop(source.top() + offset.y - top);
            top = offset.y;
        }
        if (left < offset.x) {
            source.setLeft(source.left() + offset.x - left);
            left = offset.x;
        }
        const int shiftX = area.left() - offset.x;
        const int shiftY = area.top() - offset.y;
        left += shiftX;
        right += shiftX;
        top += shiftY;
        bottom += shiftY;
        if (right < area.left() || left > area.right() || bottom < area.top() || top > area.bottom())
            continue;
        if (bottom > area.bottom()) {
            source.setBottom(source.bottom() - (bottom - area.bottom()));
            bottom = area.bottom();
        }
        if (right > area.right()) {
            source.setRight(source.right() - (right - area.right()));
            right = area.right();
        }
        entry.first = Rect::fromEdges(left, top, right, bottom);
        entry.second = source;
    }
}

void UITextEdit::recomputeTextArea(bool focusCursor, bool suppressEvent)
{
    const Rect& rect = getRect();
    if (isDestroyed() || !hasEditProp(EditTextAreaUpdates) || !rect.isValid())
        return;
    invalidateSelection();
    // The widget's drawn text is what the edit shows.
    if (drawTextState() != m_displayedText)
        drawTextState() = m_displayedText;

    if (!m_layoutValid || m_layoutAlign != getTextAlign())
        layoutAll();
    // The laid-out size stays as it is; auto-resizing grows only this copy.
    Size textSize = getTextSize();

    if (isTextHorizontalAutoResize() || isTextVerticalAutoResize()) {
        const Point& textOffset = getTextOffset();
        textSize = Size(textSize.width() + textOffset.x + getPaddingLeft() + getPaddingRight(),
                          textSize.height() + textOffset.y + getPaddingTop() + getPaddingBottom());
        const bool growWidth = rect.width() < 1 || (isTextHorizontalAutoResize() && !isTextWrap());
        const bool growHeight = rect.height() < 1 || isTextVerticalAutoResize();
        // The resize comes back through onGeometryChange; this pass finishes the work.
        setEditProp(EditTextAreaUpdates, false);
        resize(growWidth ? textSize.width() : rect.width(), growHeight ? textSize.height() : rect.height());
        setEditProp(EditTextAreaUpdates, true);
    }

    const Point oldOffset = m_textVirtualOffset;
    const Rect padding = getPaddingRect();
    if (textSize.width() <= padding.width())
        m_textVirtualOffset.x = 0;
    if (textSize.height() <= padding.height())
        m_textVirtualOffset.y = 0;

    setEditProp(EditCursorInView, false);
    int lineTop = 0;
    const Point cursor = layoutCursorPosition(lineTop);
    const int glyphHeight = getFontPtr() ? getFontPtr()->getGlyphHeight() : 0;
    Point& offset = m_textVirtualOffset;
    if (focusCursor && isAutoScroll()) {
        if (cursor.y - offset.y < 0) {
            offset.y = std::max(cursor.y, 0);
        } else {
            const int overflow = cursor.y + glyphHeight - 1 - offset.y - (rect.bottom() - rect.top());
            if (overflow > 0)
                offset.y += overflow;
        }
        if (cursor.x - offset.x < 0) {
            offset.x = std::max(cursor.x, 0);
        } else {
            const int width = rect.width() - getPaddingLeft() - getPaddingRight();
            const int overflow = cursor.x - (offset.x + width - 1);
            if (overflow > 0)
                offset.x += overflow;
        }
        setEditProp(EditCursorInView, true);
    } else {
        const bool inX = offset.x <= cursor.x && cursor.x <= offset.x + (rect.right() - rect.left()) - getPaddingLeft() - getPaddingRight();
        const bool inY = lineTop + glyphHeight - 1 >= offset.y && lineTop <= offset.y + (rect.bottom() - rect.top());
        setEditProp(EditCursorInView, inX && inY);
    }

    bool changed = m_textVirtualOffset != oldOffset;
    const Rect area = Rect::fromEdges(rect.left() + getPaddingLeft(), rect.top() + getPaddingTop(), rect.right() - getPaddingRight(),
                                      rect.bottom() - getPaddingBottom());
    const Size virtualSize(area.width(), area.height());
    const Size totalSize(std::max(area.width(), textSize.width()), std::max(area.height(), textSize.height()));
    changed = changed || virtualSize != m_textVirtualSize || totalSize != m_textTotalSize;
    m_textVirtualSize = virtualSize;
    m_textTotalSize = totalSize;

    const auto align = static_cast<int>(getTextAlign());
    int dy = 0;
    if (align & Fw::AlignBottom)
        dy = area.height() - textSize.height();
    else if (align & Fw::AlignVerticalCenter)
        dy = (area.height() - textSize.height()) / 2;
    int dx = 0;
    if (align & Fw::AlignRight)
        dx = area.width() - textSize.width();
    else if (align & Fw::AlignHorizontalCenter)
        dx = (area.width() - textSize.width()) / 2;
    m_textArea = area.translated(Point(dx, dy));

    // Only glyphs that may show get rectangles; the rest stay empty.
    if (m_glyphRects.size() < m_displayedText.size())
        m_glyphRects.resize(m_displayedText.size());
    for (auto i = static_cast<size_t>(m_visibleFirst); i < static_cast<size_t>(m_visibleEnd) && i < m_glyphRects.size(); ++i)
        m_glyphRects[i].first = Rect();
    std::tie(m_visibleFirst, m_visibleEnd) = visibleGlyphRange(dy, area);
    layoutGlyphRects(dx, dy, area, m_visibleFirst, m_visibleEnd);
    fillTextBuffers();
    if (hasEventListener(Fw::EventTextClick | Fw::EventTextHover)) {
        std::vector<Rect> destinations;
        destinations.reserve(m_glyphRects.size());
        for (const GlyphRect& glyph : m_glyphRects)
            destinations.push_back(glyph.first);
        updateTextEventAreas(destinations);
    }

    if (!suppressEvent && changed)
        onTextAreaUpdate(m_textVirtualOffset, m_textVirtualSize, m_textTotalSize);
    uirepaint::request();
}

void UITextEdit::fillTextBuffers()
{
    auto& colored = coloredTextCoordsState();
    colored.clear();
    if (const std::shared_ptr<CoordsBuffer>& plain = textCoordsState())
        plain->clear();
    if (!getFontPtr())
        return;
    const std::vector<TextColorSpan>& spans = drawnColorSpansState();
    // In the sheet's own texels: the pool moves them where the sheet is drawn from.
    const auto add = [](CoordsBuffer& coords, const GlyphRect& glyph) {
        if (glyph.second.isValid())
            coords.addRect(glyph.first, glyph.second);
        else
            coords.addRect(glyph.first);
    };
    const auto first = static_cast<size_t>(std::max(0, m_visibleFirst));
    const size_t end = std::min(static_cast<size_t>(std::max(0, m_visibleEnd)), m_glyphRects.size());

    if (spans.empty()) {
        if (const std::shared_ptr<CoordsBuffer>& plain = textCoordsState())
            for (size_t i = first; i < end; ++i)
                if (m_glyphRects[i].first.isValid())
                    add(*plain, m_glyphRects[i]);
        return;
    }
    // Ascending packed colour, one buffer each; glyphs before the first span take its colour.
    std::map<uint32_t, std::shared_ptr<CoordsBuffer>> byColor;
    auto span = std::upper_bound(spans.begin(), spans.end(), static_cast<int32_t>(first),
                                 [](int32_t index, const TextColorSpan& s) { return index < s.start; });
    if (span != spans.begin())
        --span;
    for (size_t i = first; i < end; ++i) {
        while (std::next(span) != spans.end() && static_cast<size_t>(std::max(std::next(span)->start, 0)) <= i)
            ++span;
        if (!m_glyphRects[i].first.isValid())
            continue;
        std::shared_ptr<CoordsBuffer>& coords = byColor[span->color.rgba()];
        if (!coords)
            coords = std::make_shared<CoordsBuffer>();
        add(*coords, m_glyphRects[i]);
    }
    for (auto& [rgba, coords] : byColor)
        colored.emplace_back(Color(rgba), std::move(coords));
}
