#pragma once

#include <framework/stdext/initorder.h>

// Places of the graphics layer's globals in the program-wide construction order.
namespace InitOrder
{
    enum : int
    {
        CleanupTimers = 1150,
        DrawPools = 1280,
        Fonts = 1290,
        Particles = 1320,
        Textures = 1330,
        Shaders = 1340,
        Graphics = 1460,
        Painter = 1470
    };
}
