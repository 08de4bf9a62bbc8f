// Keyboard, mouse, focus and hover handling of a text edit.

#include "uitextedit.h"

#include <cctype>

#include <framework/platform/mouse.h>
#include <framework/platform/platformwindow.h>

namespace
{
    constexpr int NoModifier = Fw::KeyboardNoModifier;
    constexpr int CtrlModifier = Fw::KeyboardCtrlHeldModifiers;
    constexpr int ShiftModifier = Fw::KeyboardShiftModifier;
    constexpr int KeyC = 'C';
    constexpr int KeyV = 'V';
    constexpr int KeyX = 'X';

    bool isBlank(unsigned char c) { return std::isspace(c) != 0; }
    bool isWordCharacter(unsigned char c) { return std::isalnum(c) != 0 || c >= 128 || c == '_'; }

    enum class CharClass
    {
        Blank,
        Word,
        Other
    };
    CharClass classOf(unsigned char c)
    {
        if (isBlank(c))
            return CharClass::Blank;
        if (isWordCharacter(c))
            return CharClass::Word;
        return CharClass::Other;
    }

    bool shiftHeld() { return (g_window.getKeyboardModifiers() & Fw::KeyboardShiftModifier) != 0; }
}

bool UITextEdit::onKeyText(std::string_view keyText)
{
    if (keyText == "\x7f" || !isEditable())
        return false;
    appendText(keyText);
    return true;
}

bool UITextEdit::onKeyPress(Fw::Key keyCode, int keyboardModifiers, int autoRepeatTicks)
{
    if (UIWidget::onKeyPress(keyCode, keyboardModifiers, autoRepeatTicks))
        return true;
    return handleKey(keyCode, keyboardModifiers);
}

void UITextEdit::extendSelection(int cursorBefore)
{
    if (isShiftNavigation()) {
        clearSelection();
        return;
    }
    if (!hasSelection())
        m_selectionAnchor = cursorBefore;
    setSelection(m_selectionAnchor, m_cursorPos);
}

bool UITextEdit::handleKey(Fw::Key keyCode, int keyboardModifiers)
{
    const bool shiftNavigation = isShiftNavigation();
    const int cursorBefore = m_cursorPos;
    // Letters have no names of their own among the keys.
    const int key = keyCode;
    if (keyboardModifiers == NoModifier) {
        switch (key) {
            case Fw::KeyDelete:
            case Fw::KeyBackspace:
                if (!isEditable() || !canDelete())
                    return false;
                del(keyCode == Fw::KeyDelete);
                return true;
            case Fw::KeyRight:
            case Fw::KeyLeft:
                if (shiftNavigation)
                    return false;
                clearSelection();
                moveCursorHorizontally(keyCode == Fw::KeyRight);
                return true;
            case Fw::KeyHome:
            case Fw::KeyEnd:
                clearSelection();
                if (!m_displayedText.empty())
                    setCursorPos(keyCode == Fw::KeyHome ? lineStartTarget() : lineEndTarget(), true);
                return true;
            case Fw::KeyTab:
                if (shiftNavigation)
                    return false;
                clearSelection();
                if (const UIWidgetPtr parent = getParent())
                    parent->focusNextChild(Fw::FocusByKeyboard, true);
                return true;
            case Fw::KeyEnter:
                if (!isMultiline() || !isEditable())
                    return false;
                insertLineBreak();
                return true;
            case Fw::KeyUp:
            case Fw::KeyDown:
                if (!isMultiline() || shiftNavigation)
                    return false;
                clearSelection();
                moveCursorVertically(keyCode == Fw::KeyUp);
                return true;
            default:
                return false;
        }
    }
    if (keyboardModifiers == CtrlModifier) {
        switch (key) {
            case KeyV:
                if (!isEditable())
                    return false;
                paste(g_window.getClipboardText());
                return true;
            case KeyX:
                if (!isEditable() || !isSelectable() || !hasSelection())
                    return false;
                cut();
                return true;
            case KeyC:
                if (!isSelectable() || !hasSelection())
                    return false;
                copy();
                return true;
            case Fw::KeyA:
                if (!isSelectable() || getText().empty())
                    return false;
                setSelection(0, textLength());
                return true;
            case Fw::KeyBackspace:
                if (!isEditable() || !canDelete())
                    return false;
                if (hasSelection())
                    eraseSelection();
                else
                    deleteWordBeforeCursor();
                return true;
            default:
                return false;
        }
    }
    if (keyboardModifiers == ShiftModifier) {
        switch (key) {
            case Fw::KeyTab:
                if (shiftNavigation)
                    return false;
                if (const UIWidgetPtr parent = getParent())
                    parent->focusPreviousChild(Fw::FocusByKeyboard, true);
                return true;
            case Fw::KeyRight:
            case Fw::KeyLeft:
                moveCursorHorizontally(keyCode == Fw::KeyRight);
                extendSelection(cursorBefore);
                return true;
            case Fw::KeyUp:
            case Fw::KeyDown:
                if (!isMultiline())
                    return false;
                moveCursorVertically(keyCode == Fw::KeyUp);
                if (!hasSelection())
                    m_selectionAnchor = cursorBefore;
                setSelection(m_selectionAnchor, m_cursorPos);
                return true;
            case Fw::KeyHome:
            case Fw::KeyEnd: {
                if (m_displayedText.empty())
                    return true;
                const int target = keyCode == Fw::KeyHome ? lineStartTarget() : lineEndTarget();
                if (isShiftNavigation()) {
                    clearSelection();
                } else {
                    if (!hasSelection())
                        m_selectionAnchor = cursorBefore;
                    setSelection(m_selectionAnchor, target);
                }
                setCursorPos(target, true);
                return true;
            }
            default:
                return false;
        }
    }
    return false;
}

bool UITextEdit::onMousePress(const Point& mousePos, Fw::MouseButton button)
{
    if (UIWidget::onMousePress(mousePos, button))
        return true;
    if (button != Fw::MouseLeftButton)
        return false;
    const int pos = getTextPos(mousePos);
    if (!isSelectable()) {
        setCursorPos(pos, false);
    } else if (shiftHeld()) {
        if (!hasSelection())
            m_selectionAnchor = m_cursorPos;
        setCursorPos(pos, false);
        setSelection(m_selectionAnchor, pos);
    } else {
        setCursorPos(pos, false);
        m_selectionAnchor = pos;
        setSelection(pos, pos);
    }
    return true;
}

bool UITextEdit::onMouseRelease(const Point& mousePos, Fw::MouseButton button) { return UIWidget::onMouseRelease(mousePos, button); }

bool UITextEdit::onMouseMove(const Point& mousePos, const Point& mouseMoved)
{
    if (UIWidget::onMouseMove(mousePos, mouseMoved))
        return true;
    if (!isSelectable() || !hasState(Fw::PressedState))
        return false;
    const int pos = getTextPos(mousePos);
    setSelection(m_selectionAnchor, pos);
    setCursorPos(pos, false);
    return true;
}

bool UITextEdit::onDoubleClick(const Point& mousePos)
{
    if (UIWidget::onDoubleClick(mousePos))
        return true;
    if (!isSelectable() || getText().empty())
        return false;
    const int pos = getTextPos(mousePos);
    const int at = pos < textLength() ? pos : textLength() - 1;
    int start = at;
    int end = at + 1;
    if (isTextHidden()) {
        // Words of a secret would tell where its spaces are: it is one word.
        start = 0;
        end = textLength();
    } else {
        const auto byteAt = [this](int k) { return static_cast<unsigned char>(getText()[static_cast<size_t>(k)]); };
        const CharClass wanted = classOf(byteAt(at));
        while (start > 0 && classOf(byteAt(start - 1)) == wanted)
            --start;
        while (end < textLength() && classOf(byteAt(end)) == wanted)
            ++end;
    }
    if (shiftHeld()) {
        const int fixed = hasSelection() ? m_selectionAnchor : m_cursorPos;
        const int newEnd = at < fixed ? start : end;
        setSelection(fixed, newEnd);
        setCursorPos(newEnd, false);
    } else {
        setSelection(start, end);
        setCursorPos(end, false);
        m_selectionAnchor = start;
    }
    return true;
}

void UITextEdit::onFocusChange(bool focused, Fw::FocusReason reason)
{
    if (focused) {
        if (reason == Fw::FocusByKeyboard)
            setCursorPos(textLength(), true);
        else
            blinkCursor();
        recomputeTextArea(true, false);
        if (reason == Fw::FocusByMouse && isEditable()) {
            UIWidgetPtr child = selfPtr();
            for (UIWidgetPtr parent = getParent(); parent; child = parent, parent = parent->getParent())
                parent->focusChild(child, Fw::FocusByMouse);
        }
    } else if (isSelectable()) {
        clearSelection();
    }
    UIWidget::onFocusChange(focused, reason);
}

void UITextEdit::onHoverChange(bool hovered)
{
    if (!isChangingCursorImage())
        return;
    if (g_mouse.isUsingNativeCursor()) {
        if (hovered)
            g_window.setSystemCursor("text");
        else
            g_window.restoreMouseCursor();
        return;
    }
    if (hovered) {
        if (!g_mouse.isCursorChanged())
            g_mouse.pushCursor("text");
        else
            g_mouse.popCursor("text");
    } else {
        g_mouse.popCursor("text");
    }
}
