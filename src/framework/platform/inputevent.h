#pragma once

#include <cstdint>
#include <string>

#include <framework/core/point.h>

#include "inputcodes.h"

// One input event as the window hands it on. The window refills a single
// record for every event; receivers copy it to keep it.
struct InputEvent
{
    // Clears what belongs to one event; the mouse position and the modifiers
    // describe the ongoing state and stay.
    void reset(Fw::InputEventType eventType = Fw::NoInputEvent)
    {
        type = eventType;
        wheelDirection = Fw::MouseNoWheel;
        mouseButton = Fw::MouseNoButton;
        keyCode = Fw::KeyUnknown;
        keyText.clear();
        mouseMoved = {};
        autoRepeatTicks = 0;
    }

    Fw::InputEventType type{ Fw::NoInputEvent };
    Fw::MouseWheelDirection wheelDirection{ Fw::MouseNoWheel };
    Fw::MouseButton mouseButton{ Fw::MouseNoButton };
    Fw::Key keyCode{ Fw::KeyUnknown };
    std::string keyText;
    uint32_t keyboardModifiers{ Fw::KeyboardNoModifier };
    Point mousePos;
    Point mouseMoved;
    int32_t autoRepeatTicks{ 0 };
};
