#include "sdlinputtranslator.h"

#include <unordered_map>

#include <framework/platform/platformwindow.h>

namespace
{
    const std::unordered_map<SDL_Keycode, Fw::Key>& keyCodeMap()
    {
        static const std::unordered_map<SDL_Keycode, Fw::Key> map = [] {
            std::unordered_map<SDL_Keycode, Fw::Key> keys = {
                { SDLK_ESCAPE, Fw::KeyEscape }, { SDLK_TAB, Fw::KeyTab }, { SDLK_BACKSPACE, Fw::KeyBackspace },
                { SDLK_RETURN, Fw::KeyEnter }, { SDLK_RETURN2, Fw::KeyEnter }, { SDLK_KP_ENTER, Fw::KeyEnter },
                { SDLK_INSERT, Fw::KeyInsert }, { SDLK_DELETE, Fw::KeyDelete }, { SDLK_PAUSE, Fw::KeyPause },
                { SDLK_PRINTSCREEN, Fw::KeyPrintScreen }, { SDLK_HOME, Fw::KeyHome }, { SDLK_END, Fw::KeyEnd },
                { SDLK_PAGEUP, Fw::KeyPageUp }, { SDLK_PAGEDOWN, Fw::KeyPageDown },
                { SDLK_UP, Fw::KeyUp }, { SDLK_DOWN, Fw::KeyDown }, { SDLK_LEFT, Fw::KeyLeft }, { SDLK_RIGHT, Fw::KeyRight },
                { SDLK_NUMLOCKCLEAR, Fw::KeyNumLock }, { SDLK_SCROLLLOCK, Fw::KeyScrollLock }, { SDLK_CAPSLOCK, Fw::KeyCapsLock },
                { SDLK_LCTRL, Fw::KeyCtrl }, { SDLK_RCTRL, Fw::KeyCtrl },
                { SDLK_LSHIFT, Fw::KeyShift }, { SDLK_RSHIFT, Fw::KeyShift },
                { SDLK_LALT, Fw::KeyAlt }, { SDLK_RALT, Fw::KeyAlt },
                { SDLK_LGUI, Fw::KeyMeta }, { SDLK_RGUI, Fw::KeyMeta },
                { SDLK_APPLICATION, Fw::KeyMenu }, { SDLK_SPACE, Fw::KeySpace },
                { SDLK_SEMICOLON, Fw::KeySemicolon }, { SDLK_EQUALS, Fw::KeyEqual }, { SDLK_COMMA, Fw::KeyComma },
                { SDLK_MINUS, Fw::KeyMinus }, { SDLK_PERIOD, Fw::KeyPeriod }, { SDLK_SLASH, Fw::KeySlash },
                { SDLK_BACKQUOTE, Fw::KeyGrave }, { SDLK_LEFTBRACKET, Fw::KeyLeftBracket },
                { SDLK_BACKSLASH, Fw::KeyBackslash }, { SDLK_RIGHTBRACKET, Fw::KeyRightBracket },
                { SDLK_QUOTE, Fw::KeyApostrophe },
                { SDLK_F1, Fw::KeyF1 }, { SDLK_F2, Fw::KeyF2 }, { SDLK_F3, Fw::KeyF3 }, { SDLK_F4, Fw::KeyF4 },
                { SDLK_F5, Fw::KeyF5 }, { SDLK_F6, Fw::KeyF6 }, { SDLK_F7, Fw::KeyF7 }, { SDLK_F8, Fw::KeyF8 },
                { SDLK_F9, Fw::KeyF9 }, { SDLK_F10, Fw::KeyF10 }, { SDLK_F11, Fw::KeyF11 }, { SDLK_F12, Fw::KeyF12 },
            };
            for (int i = 0; i < 10; ++i)
                keys[SDLK_0 + i] = static_cast<Fw::Key>(Fw::Key0 + i);
            for (int i = 0; i < 26; ++i)
                keys[SDLK_a + i] = static_cast<Fw::Key>(Fw::KeyA + i);
            return keys;
        }();
        return map;
    }

    // Keys whose symbol the layout replaced by a character outside the table
    // are taken by their US-layout position.
    Fw::Key keyByPosition(SDL_Scancode scanCode)
    {
        if (scanCode >= SDL_SCANCODE_A && scanCode <= SDL_SCANCODE_Z)
            return static_cast<Fw::Key>(Fw::KeyA + (scanCode - SDL_SCANCODE_A));
        if (scanCode >= SDL_SCANCODE_1 && scanCode <= SDL_SCANCODE_9)
            return static_cast<Fw::Key>(Fw::Key0 + 1 + (scanCode - SDL_SCANCODE_1));
        switch (scanCode) {
            case SDL_SCANCODE_0: return Fw::Key0;
            case SDL_SCANCODE_SEMICOLON: return Fw::KeySemicolon;
            case SDL_SCANCODE_EQUALS: return Fw::KeyEqual;
            case SDL_SCANCODE_COMMA: return Fw::KeyComma;
            case SDL_SCANCODE_MINUS: return Fw::KeyMinus;
            case SDL_SCANCODE_PERIOD: return Fw::KeyPeriod;
            case SDL_SCANCODE_SLASH: return Fw::KeySlash;
            case SDL_SCANCODE_GRAVE: return Fw::KeyGrave;
            case SDL_SCANCODE_LEFTBRACKET: return Fw::KeyLeftBracket;
            case SDL_SCANCODE_BACKSLASH: return Fw::KeyBackslash;
            case SDL_SCANCODE_RIGHTBRACKET: return Fw::KeyRightBracket;
            case SDL_SCANCODE_APOSTROPHE: return Fw::KeyApostrophe;
            default: return Fw::KeyUnknown;
        }
    }

    // The keypad digit of a scan code, or -1.
    int keypadDigit(SDL_Scancode scanCode)
    {
        if (scanCode >= SDL_SCANCODE_KP_1 && scanCode <= SDL_SCANCODE_KP_9)
            return 1 + (scanCode - SDL_SCANCODE_KP_1);
        if (scanCode == SDL_SCANCODE_KP_0)
            return 0;
        return -1;
    }

    // Decodes one UTF-8 sequence at `text`, advancing it; invalid bytes answer -1.
    int32_t nextCodePoint(const unsigned char*& text)
    {
        const unsigned char lead = *text++;
        if (lead < 0x80)
            return lead;
        int length = 0;
        int32_t codePoint = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 1;
            codePoint = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 2;
            codePoint = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 3;
            codePoint = lead & 0x07;
        } else {
            return -1;
        }
        for (int i = 0; i < length; ++i) {
            if ((*text & 0xC0) != 0x80)
                return -1;
            codePoint = (codePoint << 6) | (*text++ & 0x3F);
        }
        return codePoint;
    }
}

Fw::Key SdlInputTranslator::translateKey(SDL_Keycode keyCode, SDL_Scancode scanCode, uint16_t modState)
{
    const bool numLock = (modState & KMOD_NUM) != 0;
    // Keypad digits are keys only while Num Lock is off; with it on they only type.
    if (const int digit = keypadDigit(scanCode); digit >= 0)
        return numLock ? Fw::KeyUnknown : static_cast<Fw::Key>(Fw::KeyNumpad0 + digit);
    if (scanCode == SDL_SCANCODE_KP_PERIOD)
        return numLock ? Fw::KeyUnknown : Fw::KeyDelete;
    if (scanCode == SDL_SCANCODE_KP_COMMA)
        return Fw::KeyUnknown;

    Fw::Key key = Fw::KeyUnknown;
    if (const auto it = keyCodeMap().find(keyCode); it != keyCodeMap().end())
        key = it->second;
    else if ((keyCode & SDLK_SCANCODE_MASK) == 0 && keyCode > 0x7F)
        key = keyByPosition(scanCode);

    // Modifier keys act only through the modifier bits.
    if (key == Fw::KeyCtrl || key == Fw::KeyShift || key == Fw::KeyAlt || key == Fw::KeyMeta)
        return Fw::KeyUnknown;
    return key;
}

uint32_t SdlInputTranslator::translateModifiers(uint16_t modState)
{
    uint32_t modifiers = Fw::KeyboardNoModifier;
    if (modState & KMOD_CTRL)
        modifiers |= Fw::KeyboardCtrlHeldModifiers;
    if (modState & KMOD_SHIFT)
        modifiers |= Fw::KeyboardShiftModifier;
    if (modState & KMOD_ALT)
        modifiers |= Fw::KeyboardAltModifier;
    if (modState & KMOD_GUI)
        modifiers |= Fw::KeyboardMetaModifier;
    return modifiers;
}

Fw::MouseButton SdlInputTranslator::translateButton(uint8_t button)
{
    switch (button) {
        case SDL_BUTTON_LEFT: return Fw::MouseLeftButton;
        case SDL_BUTTON_RIGHT: return Fw::MouseRightButton;
        case SDL_BUTTON_MIDDLE: return Fw::MouseMidButton;
        case SDL_BUTTON_X1: return Fw::MouseXButton1;
        case SDL_BUTTON_X2: return Fw::MouseXButton2;
        default: return Fw::MouseNoButton;
    }
}

void SdlInputTranslator::handleText(const char* text, PlatformWindow& window)
{
    const auto* cursor = reinterpret_cast<const unsigned char*>(text);
    const auto* end = cursor + SDL_strlen(text);
    while (cursor < end) {
        const int32_t codePoint = nextCodePoint(cursor);
        window.setKeyboardModifiers(translateModifiers(m_modState));
        // Typed characters travel as single bytes; others are dropped.
        if (codePoint >= 32 && codePoint <= 255)
            window.processKeyText(static_cast<uint8_t>(codePoint));
        if (window.getKeyboardModifiers() != 0)
            window.notifyInputListeners();
    }
}

bool SdlInputTranslator::handleWindowEvent(const SDL_WindowEvent& event, const Size& clientSize, PlatformWindow& window)
{
    switch (event.event) {
        case SDL_WINDOWEVENT_MOVED:
            window.processMove({ event.data1, event.data2 });
            return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            window.processSizeChange(PlatformWindow::SizeChange::Other, { event.data1, event.data2 });
            return true;
        case SDL_WINDOWEVENT_SHOWN:
            // Showing keeps a maximized window maximized; the system sends no new maximize for it.
            window.processSizeChange(window.isMaximized() ? PlatformWindow::SizeChange::Maximized
                                                          : PlatformWindow::SizeChange::Restored,
                                     clientSize);
            return true;
        case SDL_WINDOWEVENT_RESTORED:
            window.processSizeChange(PlatformWindow::SizeChange::Restored, clientSize);
            return true;
        case SDL_WINDOWEVENT_MAXIMIZED:
            window.processSizeChange(PlatformWindow::SizeChange::Maximized, clientSize);
            return true;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            window.processSizeChange(PlatformWindow::SizeChange::Minimized, clientSize);
            return true;
        case SDL_WINDOWEVENT_EXPOSED:
            window.processExpose();
            return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            window.processFocus(true);
            return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            window.processFocus(false);
            return true;
        case SDL_WINDOWEVENT_CLOSE:
            window.processClose();
            return true;
        default:
            return false;
    }
}

bool SdlInputTranslator::handle(const SDL_Event& event, const Size& clientSize, PlatformWindow& window)
{
    bool keyEvent = false;
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            m_modState = event.key.keysym.mod;
            keyEvent = true;
            break;
        case SDL_TEXTINPUT:
            handleText(event.text.text, window);
            return true;
        default:
            break;
    }
    window.setKeyboardModifiers(translateModifiers(m_modState));

    switch (event.type) {
        case SDL_KEYDOWN: {
            const Fw::Key key = translateKey(event.key.keysym.sym, event.key.keysym.scancode, m_modState);
            // Alt+F4 is the close request, not a key.
            if (key == Fw::KeyF4 && (window.getKeyboardModifiers() & Fw::KeyboardAltModifier)) {
                window.processClose();
                return false;
            }
            window.processKeyDown(key);
            break;
        }
        case SDL_KEYUP:
            window.processKeyUp(translateKey(event.key.keysym.sym, event.key.keysym.scancode, m_modState));
            break;
        case SDL_MOUSEMOTION:
            window.processMouseMove(event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const Fw::MouseButton button = translateButton(event.button.button);
            if (button == Fw::MouseNoButton)
                return false;
            if (event.type == SDL_MOUSEBUTTONDOWN)
                window.processMousePress(button);
            else
                window.processMouseRelease(button);
            break;
        }
        case SDL_MOUSEWHEEL: {
            int delta = event.wheel.y;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                delta = -delta;
            // Sideways scrolling has no event of its own.
            if (delta == 0)
                return false;
            window.processMouseWheel(delta > 0 ? Fw::MouseWheelUp : Fw::MouseWheelDown);
            break;
        }
        case SDL_WINDOWEVENT:
            if (!handleWindowEvent(event.window, clientSize, window))
                return false;
            break;
        case SDL_QUIT:
            window.processClose();
            break;
        default:
            return false;
    }

    if (keyEvent || window.getKeyboardModifiers() != 0)
        window.notifyInputListeners();
    return true;
}
