#pragma once

#include <client/base/position.h>
#include <framework/core/point.h>
#include <framework/core/rect.h>

// Where a map view draws the map this frame, as the attached widgets need it
// to follow their objects.
struct MapViewFrame
{
    // The view's rectangle on the screen.
    Rect rect;
    Position camera;
    // The camera's tile in the view's grid.
    Point virtualCenter;
    Point pixelOffset;
    int tileSize{ 32 };
    float horizontalScale{ 1.0f };
    float verticalScale{ 1.0f };
    // The draw pool's scale while the view prepares its frame.
    float poolScale{ 1.0f };
};
