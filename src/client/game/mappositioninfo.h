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

    // As camera.isInRange(position, left, right, top, bottom) with the
    // ranges taken as 16 bits: one unsigned compare an axis.
    bool isInRange(const Position& position) const
    {
        const auto within = [](int32_t at, int32_t from, int before, int after) {
            const auto low = static_cast<uint16_t>(before);
            return static_cast<uint64_t>(int64_t{ at } - from + low) <= uint64_t{ low } + static_cast<uint16_t>(after);
        };
        return position.z == camera.z && within(position.x, camera.x, rangeLeft, rangeRight) && within(position.y, camera.y, rangeTop, rangeBottom);
    }
};
