// Cursor, selection and the edits of a text edit. Every text change goes
// through setText with the whole new text.

#include "uitextedit.h"

#include <algorithm>

#include <framework/platform/platformwindow.h>
#include <framework/stdext/unicode.h>

#include "uirepaint.h"
#include "uitextutf8.h"

void UITextEdit::setCursorPos(int pos, bool focusCursor, bool keepColumn)
{
    if (pos < 0)
        pos = textLength();
    if (pos == m_cursorPos)
        return;
    m_cursorPos = boundary(std::clamp(pos, 0, textLength()));
    if (!keepColumn)
        m_preferredColumn = -1;
    recomputeTextArea(focusCursor, false);
}

void UITextEdit::setSelection(int start, int end)
{
    if (start == m_selectionStart && end == m_selectionEnd)
        return;
    if (start > end)
        std::swap(start, end);
    if (end == -1)
        end = textLength();
    const bool empty = start == end;
    start = boundary(std::clamp(start, 0, textLength()));
    // The end moves forward so that a selection never splits a character.
    end = std::clamp(end, 0, textLength());
    if (empty)
        end = start;
    else if (boundary(end) != end)
        end = static_cast<int>(uitextutf8::next(getText(), static_cast<size_t>(end)));
    m_selectionStart = start;
    m_selectionEnd = end;
    invalidateSelection();
    uirepaint::request();
}

std::string UITextEdit::getSelection() const
{
    const int start = std::clamp(m_selectionStart, 0, textLength());
    const int count = std::max(0, m_selectionEnd - m_selectionStart);
    return getText().substr(static_cast<size_t>(start), static_cast<size_t>(count));
}

void UITextEdit::moveCursorHorizontally(bool right)
{
    const auto cursor = static_cast<size_t>(m_cursorPos);
    if (right)
        m_cursorPos = m_cursorPos >= textLength() ? 0 : static_cast<int>(uitextutf8::next(getText(), cursor));
    else
        m_cursorPos = m_cursorPos <= 0 ? textLength() : static_cast<int>(uitextutf8::previous(getText(), cursor));
    m_preferredColumn = -1;
    blinkCursor();
    recomputeTextArea(true, false);
}

void UITextEdit::appendText(std::string_view text)
{
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos)
        text = text.substr(0, nul);
    if (hasSelection())
        del(false);
    if (m_cursorPos < 0)
        return;

    std::string insert;
    insert.reserve(text.size());
    for (const char c : text) {
        if (c == '\r')
            continue;
        if (c == '\t')
            insert.append(4, ' ');
        else if (c == '\n' && !isMultiline())
            insert.push_back(' ');
        else
            insert.push_back(c);
    }
    if (insert.empty())
        return;
    if (m_maxLength != 0 && getText().size() + insert.size() > m_maxLength)
        return;
    if (!m_validCharacters.empty() && insert.find_first_not_of(m_validCharacters) != std::string::npos)
        return;
    // A broken sequence would leave a character no edit can step over whole.
    if (!stdext::isValidUtf8(insert))
        return;

    const auto at = static_cast<size_t>(boundary(std::min(m_cursorPos, textLength())));
    std::string newText = getText();
    newText.insert(at, insert);
    m_cursorPos = static_cast<int>(at + insert.size());
    storeEdit(std::move(newText), static_cast<int32_t>(at), 0, static_cast<int32_t>(insert.size()));
}

void UITextEdit::insertLineBreak()
{
    if (!isMultiline())
        return;
    if (hasSelection())
        del(false);
    if (m_cursorPos == 0)
        return;
    if (m_maxLength != 0 && getText().size() + 1 > m_maxLength)
        return;
    if (!m_validCharacters.empty() && m_validCharacters.find('\n') == std::string::npos)
        return;
    const auto at = static_cast<size_t>(boundary(std::min(m_cursorPos, textLength())));
    std::string newText = getText();
    newText.insert(at, 1, '\n');
    m_cursorPos = static_cast<int>(at) + 1;
    storeEdit(std::move(newText), static_cast<int32_t>(at), 0, 1);
}

void UITextEdit::removeCharacter(bool right)
{
    if (getText().empty())
        return;
    std::string newText = getText();
    const auto cursor = static_cast<size_t>(std::max(0, m_cursorPos));
    size_t start = 0;
    size_t count = 0;
    if (cursor >= newText.size()) {
        start = uitextutf8::previous(newText, newText.size());
        count = newText.size() - start;
        m_cursorPos = static_cast<int>(start);
    } else if (right) {
        start = cursor;
        count = uitextutf8::next(newText, cursor) - cursor;
    } else if (cursor > 0) {
        start = uitextutf8::previous(newText, cursor);
        count = cursor - start;
        m_cursorPos = static_cast<int>(start);
    }
    if (count == 0)
        return;
    newText.erase(start, count);
    storeEdit(std::move(newText), static_cast<int32_t>(start), static_cast<int32_t>(count), 0);
}

void UITextEdit::eraseSelection()
{
    if (!hasSelection())
        return;
    const int start = std::min(m_selectionStart, textLength());
    const int end = std::min(m_selectionEnd, textLength());
    std::string newText = getText();
    newText.erase(static_cast<size_t>(start), static_cast<size_t>(std::max(0, end - start)));
    setCursorPos(start, true);
    setSelection(0, 0);
    storeEdit(std::move(newText), start, std::max(0, end - start), 0);
}

void UITextEdit::deleteWordBeforeCursor()
{
    std::string newText = getText();
    const auto cursor = static_cast<size_t>(std::clamp(m_cursorPos, 0, textLength()));
    size_t start = cursor;
    size_t count = 0;
    if (cursor == 0) {
        count = uitextutf8::next(newText, 0);
    } else {
        while (start > 0 && newText[start - 1] == ' ')
            --start;
        while (start > 0 && newText[start - 1] != ' ')
            --start;
        count = cursor - start;
    }
    newText.erase(start, count);
    m_cursorPos = static_cast<int>(start);
    storeEdit(std::move(newText), static_cast<int32_t>(start), static_cast<int32_t>(count), 0);
}

void UITextEdit::del(bool right)
{
    if (hasSelection())
        eraseSelection();
    else
        removeCharacter(right);
}

void UITextEdit::paste(std::string_view text)
{
    if (hasSelection())
        eraseSelection();
    appendText(text);
}

std::string UITextEdit::copy()
{
    // A hidden text is a secret: it never reaches the system clipboard.
    if (!hasSelection() || isTextHidden())
        return {};
    std::string selection = getSelection();
    g_window.setClipboardText(selection);
    return selection;
}

std::string UITextEdit::cut()
{
    // Cutting a secret would only lose it: the clipboard never receives it.
    if (isTextHidden())
        return {};
    std::string selection = copy();
    del(false);
    return selection;
}
