// The text edit's model: its text, the displayed form of it and the maps
// between the two.

#include "uitextedit.h"

#include <algorithm>

#include <framework/core/dispatcherhooks.h>
#include <framework/graphics/fontmanager.h>

#include "texteventnames.h"
#include "uievents.h"
#include "uirepaint.h"
#include "uitextutf8.h"

UITextEdit::UITextEdit()
{
    setTextAlign(static_cast<Fw::AlignmentFlag>(Fw::AlignLeft | Fw::AlignTop));
    m_placeholderFont = g_fonts.getDefaultFont();
    setFontScale(1.0f);
    blinkCursor();
}

UITextEdit::~UITextEdit() = default;

UITextEdit::BlinkPhase UITextEdit::blinkPhase(int64_t elapsedMillis)
{
    if (elapsedMillis <= BlinkShownMillis)
        return BlinkPhase::Shown;
    if (elapsedMillis >= BlinkCycleMillis)
        return BlinkPhase::Restart;
    return BlinkPhase::Hidden;
}

void UITextEdit::setBitmapFont(const BitmapFontPtr& font)
{
    if (isDestroyed() || !font || font == getFontPtr())
        return;
    setFontObject(font);
    updateText();
}

void UITextEdit::setPlaceholderFont(const std::string& name)
{
    BitmapFontPtr font = g_fonts.getFont(name);
    m_placeholderFont = font ? font : g_fonts.getDefaultFont();
}

void UITextEdit::blinkCursor()
{
    m_cursorBlinkStart = dispatcherhooks::millis();
    uirepaint::request();
}

void UITextEdit::updateText()
{
    if (isDestroyed())
        return;
    if (hasEventListener(Fw::EventTextClick | Fw::EventTextHover) && getTextEvents().empty()) {
        // Taking the markup out changes the text under any pending edit: rebuild whole.
        const int before = textLength();
        parseTextEvents();
        if (textLength() != before)
            m_pendingEdit = {};
    }
    m_cursorPos = std::clamp(m_cursorPos, 0, textLength());
    m_cursorPos = boundary(m_cursorPos);
    if (isSelectable()) {
        m_selectionStart = 0;
        m_selectionEnd = 0;
    }
    blinkCursor();
    rebuildDisplayedText();
    recomputeTextArea(true, false);
}

void UITextEdit::onTextChange(std::string_view text, std::string_view oldText) { UIWidget::onTextChange(text, oldText); }

void UITextEdit::onTextAreaUpdate(const Point& offset, const Size& visibleSize, const Size& totalSize)
{
    uievents::notify(*this, "onTextAreaUpdate", offset, visibleSize, totalSize);
}

void UITextEdit::setTextHidden(bool hidden)
{
    if (hidden == isTextHidden())
        return;
    setEditProp(EditTextHidden, hidden);
    updateText();
}

void UITextEdit::setTextVirtualOffset(const Point& offset)
{
    m_textVirtualOffset = offset;
    recomputeTextArea(false, false);
}

void UITextEdit::wrapText()
{
    if (!getFontPtr())
        return;
    setText(getFontPtr()->wrapText(getText(), getPaddingRect().width() - getTextOffset().x, getTextLayoutOptions()));
}

void UITextEdit::onGeometryChange(const Rect& oldRect, const Rect& newRect)
{
    recomputeTextArea(true, false);
    UIWidget::onGeometryChange(oldRect, newRect);
}

int UITextEdit::toDisplay(int textIndex) const
{
    if (m_textToDisplayIndex.empty())
        return 0;
    const int last = static_cast<int>(m_textToDisplayIndex.size()) - 1;
    return m_textToDisplayIndex[static_cast<size_t>(std::clamp(textIndex, 0, last))];
}

int UITextEdit::toText(int displayIndex) const
{
    if (m_displayToTextIndex.empty())
        return 0;
    const int last = static_cast<int>(m_displayToTextIndex.size()) - 1;
    return m_displayToTextIndex[static_cast<size_t>(std::clamp(displayIndex, 0, last))];
}

int UITextEdit::boundary(int index) const
{
    if (index <= 0)
        return 0;
    return static_cast<int>(uitextutf8::snapBack(getText(), static_cast<size_t>(index)));
}

int UITextEdit::glyphCount() const
{
    return static_cast<int>(std::min({ m_displayedText.size(), m_glyphRects.size(), getGlyphPositions().size() }));
}

std::vector<UITextEdit::Line> UITextEdit::splitLines(std::string_view text) const
{
    std::vector<Line> lines;
    int32_t first = 0;
    for (size_t k = 0; k < text.size(); ++k) {
        if (text[k] != '\n')
            continue;
        Line line;
        line.first = first;
        line.end = static_cast<int32_t>(k);
        lines.push_back(line);
        first = static_cast<int32_t>(k) + 1;
    }
    Line last;
    last.first = first;
    last.end = static_cast<int32_t>(text.size());
    lines.push_back(last);
    return lines;
}
