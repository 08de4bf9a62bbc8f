#pragma once

#include <cstdint>

#include <framework/core/point.h>
#include <framework/core/rect.h>

// The geometry of one recorded draw.
struct DrawMethod
{
    enum Kind : uint32_t
    {
        RECT = 0,
        TRIANGLE = 1,
        REPEATED_RECT = 2,
        BOUNDING_RECT = 3
    };

    Kind kind{ RECT };
    Rect dest;
    Rect src;
    Point a;
    Point b;
    Point c;
    uint16_t innerLineWidth{ 0 };
    // A prepared buffer's vertices are recorded moved by this, so a buffer
    // drawn somewhere else each frame is copied once and not rewritten first.
    Point coordsOffset;
};
