#pragma once

#include <cstdint>

#include <client/base/position.h>
#include <framework/core/point.h>
#include <framework/core/rect.h>

// Where a map view shows the map this frame, as a creature's information
// drawing needs it: the view fills it in for every frame.
struct MapPositionInfo
{
    Rect rect;
    Rect srcRect;
    Point drawOffset;
    float horizontalStretchFactor{ 1.0f };
    float verticalStretchFactor{ 1.0f };
    float scaleFactor{ 1.0f };
    // The camera and the view's range in tiles each way.
    Position camera;
    int rangeLeft{ 0 };
    int rangeRight{ 0 };
    int rangeTop{ 0 };
    int rangeBottom{ 0 };

    // Position::isInRange with the view's ranges, inline: every creature in
    // view asks it every frame.
    bool isInRange(const Position& position) const
    {
        const int64_t x = position.x, y = position.y;
        return position.z == camera.z && int64_t{ camera.x } - static_cast<uint16_t>(rangeLeft) <= x &&
               x <= int64_t{ camera.x } + static_cast<uint16_t>(rangeRight) && int64_t{ camera.y } - static_cast<uint16_t>(rangeTop) <= y &&
               y <= int64_t{ camera.y } + static_cast<uint16_t>(rangeBottom);
    }
};
