#pragma once

#include <functional>
#include <memory>

#include "coordsbuffer.h"
#include "drawstate.h"

using CoordsBufferPtr = std::shared_ptr<CoordsBuffer>;

// One element of a pool's object list: an action run on the main thread,
// or a coordinates buffer drawn with a state.
struct DrawObject
{
    std::function<void()> action;
    CoordsBufferPtr coords;
    DrawState state;
    // A texture the state names only by its GL name: held until the frame
    // is drawn, so that the name is not freed and handed out meanwhile.
    TexturePtr heldTexture;
};
