#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <framework/core/rect.h>

#include "coordsbuffer.h"
#include "drawstate.h"

using CoordsBufferPtr = std::shared_ptr<CoordsBuffer>;

// One element of a pool's object list: an action run on the main thread,
// a temporary frame buffer bound or released, or a coordinates buffer drawn
// with a state.
struct DrawObject
{
    // Widgets bind and release a frame buffer for each thing they show: these
    // steps are plain fields rather than actions, so recording them
    // allocates nothing.
    enum class FrameBufferStep : uint8_t
    {
        None,
        Bind,
        // Draws the buffer into `frameBufferRect` with `state`.
        Release
    };

    // What an action does, where the pool itself recorded it: known, it can
    // be compared with the last frame's.
    enum class ActionKind : uint8_t
    {
        Unknown,
        BlendOff,
        BlendOn,
        // Places the pool's picture; draws nothing into it.
        PicturePlacement,
        // Draws only within `frameBufferRect`, and alike while `actionKey`
        // is the same; the draws after it set their own state.
        Bounded
    };

    DrawObject() = default;
    // Made with a copy of the state, in place in its list.
    explicit DrawObject(const DrawState& drawState) : state(drawState) {}

    bool isAction() const { return action || frameBufferStep != FrameBufferStep::None; }

    std::function<void()> action;
    FrameBufferStep frameBufferStep{ FrameBufferStep::None };
    uint8_t frameBufferDepth{ 0 };
    uint8_t frameBufferFlip{ 0 };
    ActionKind actionKind{ ActionKind::Unknown };
    // The buffer's size when bound, where it is drawn when released; where a
    // bounded action draws.
    Rect frameBufferRect;
    uint64_t actionKey{ 0 };
    CoordsBufferPtr coords;
    DrawState state;
    // A texture the state names only by its GL name: held until the frame
    // is drawn, so that the name is not freed and handed out meanwhile.
    TexturePtr heldTexture;
};
