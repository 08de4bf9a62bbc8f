#pragma once

#include <SDL2/SDL.h>

#include <framework/core/rect.h>

// Presents a part of the window's back buffer, leaving the back buffer as it
// was, where the X server's GL offers that (a copy of the part to the front,
// with no swap). The rest of the window keeps the picture presented before,
// so a frame need draw only what changed. SDL thread, context current.
class SubBufferPresenter
{
public:
    // Looks for the way on the window's display; none where there is no X
    // display or GL on it, or the GL does not offer the copy.
    void init(SDL_Window* window);
    void terminate();

    bool isAvailable() const { return m_copySubBuffer != nullptr; }
    // `area` in window pixels, top left at 0, 0, cut to the window's
    // `width` × `height` pixels; the GL's queued work is flushed first, as a
    // swap flushes it. False when it was not presented: the server refused.
    bool present(const Rect& area, int width, int height) const;

private:
    // The X library's and the GL's functions, kept untyped so that their
    // headers stay out of this one.
    using Function = void (*)();

    Function m_copySubBuffer{ nullptr };
    Function m_setErrorHandler{ nullptr };
    Function m_sync{ nullptr };
    void* m_display{ nullptr };
    unsigned long m_drawable{ 0 };
};
