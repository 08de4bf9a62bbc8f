#pragma once

#include <framework/graphics/drawpooltype.h>

// What the client asks of the game's map widget each frame. The widget sits
// above the model, so it fills this in and the client finds it by its id.
class GameMapDrawer
{
public:
    virtual ~GameMapDrawer() = default;

    // Logic thread, before the pools are prepared: place the view and collect its tiles.
    virtual void prepareMapFrame() = 0;
    // MAP on the logic thread; LIGHT and FOREGROUND_MAP in their own tasks.
    virtual void drawMapPool(DrawPoolType type) = 0;
};
