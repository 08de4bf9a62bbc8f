#pragma once

#include <cstdint>

// The key and mouse codes that scripts see; their numbers are part of the
// script interface and never change.
namespace Fw
{
    enum InputEventType : uint8_t
    {
        NoInputEvent = 0,
        KeyTextInputEvent = 1,
        KeyDownInputEvent = 2,
        KeyPressInputEvent = 3,
        KeyUpInputEvent = 4,
        MousePressInputEvent = 5,
        MouseReleaseInputEvent = 6,
        MouseMoveInputEvent = 7,
        MouseWheelInputEvent = 8
    };

    enum MouseWheelDirection : uint8_t
    {
        MouseNoWheel = 0,
        MouseWheelUp = 1,
        MouseWheelDown = 2
    };

    enum MouseButton : uint8_t
    {
        MouseNoButton = 0,
        MouseLeftButton = 1,
        MouseRightButton = 2,
        MouseMidButton = 3,
        MouseXButton1 = 4,
        MouseXButton2 = 5
    };

    enum KeyboardModifier : uint32_t
    {
        KeyboardNoModifier = 0,
        KeyboardCtrlModifier = 0x01,
        KeyboardAltModifier = 0x02,
        KeyboardShiftModifier = 0x04,
        KeyboardMetaModifier = 0x08,
        // Ctrl sets both bits; scripts test either.
        KeyboardCtrlHeldModifiers = 0x11
    };

    enum Key : uint8_t
    {
        KeyUnknown = 0,
        KeyEscape = 1,
        KeyTab = 2,
        KeyBackspace = 3,
        KeyEnter = 5,
        KeyInsert = 6,
        KeyDelete = 7,
        KeyPause = 8,
        KeyPrintScreen = 9,
        KeyHome = 10,
        KeyEnd = 11,
        KeyPageUp = 12,
        KeyPageDown = 13,
        KeyUp = 14,
        KeyDown = 15,
        KeyLeft = 16,
        KeyRight = 17,
        KeyNumLock = 18,
        KeyScrollLock = 19,
        KeyCapsLock = 20,
        KeyCtrl = 21,
        KeyShift = 22,
        KeyAlt = 23,
        KeyMeta = 25,
        KeyMenu = 26,
        KeySpace = 32,
        KeyApostrophe = 39,
        KeyComma = 44,
        KeyMinus = 45,
        KeyPeriod = 46,
        KeySlash = 47,
        Key0 = 48,
        Key9 = 57,
        KeySemicolon = 59,
        KeyEqual = 61,
        KeyA = 65,
        KeyZ = 90,
        KeyLeftBracket = 91,
        KeyBackslash = 92,
        KeyRightBracket = 93,
        KeyGrave = 96,
        KeyF1 = 128,
        KeyF2 = 129,
        KeyF3 = 130,
        KeyF4 = 131,
        KeyF5 = 132,
        KeyF6 = 134,
        KeyF7 = 135,
        KeyF8 = 136,
        KeyF9 = 137,
        KeyF10 = 138,
        KeyF11 = 139,
        KeyF12 = 140,
        KeyNumpad0 = 141,
        KeyNumpad9 = 150,
        LastKey = 150
    };

    // Size of every table indexed by key code.
    inline constexpr int KeyCodeCount = LastKey + 1;
}
