#pragma once

#include <cstdint>

#include <SDL2/SDL_events.h>

#include <framework/core/size.h>

#include <framework/platform/inputcodes.h>

class PlatformWindow;

// Turns SDL events into the window's bookkeeping calls and input events. It
// touches nothing but the window it is given, so tests feed it made-up events.
class SdlInputTranslator
{
public:
    static Fw::Key translateKey(SDL_Keycode keyCode, SDL_Scancode scanCode, uint16_t modState);
    static uint32_t translateModifiers(uint16_t modState);
    static Fw::MouseButton translateButton(uint8_t button);

    // Handles one event of the window. `clientSize` is the window's size as the
    // windowing system reports it now. Answers false for events left to SDL.
    bool handle(const SDL_Event& event, const Size& clientSize, PlatformWindow& window);

    // The last modifier state seen; events without one of their own use it.
    uint16_t modState() const { return m_modState; }
    void setModState(uint16_t modState) { m_modState = modState; }

private:
    bool handleWindowEvent(const SDL_WindowEvent& event, const Size& clientSize, PlatformWindow& window);
    void handleText(const char* text, PlatformWindow& window);

    uint16_t m_modState{ KMOD_NONE };
};
