#pragma once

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

    bool isInRange(const Position& position) const
    {
        return camera.isInRange(position, static_cast<uint16_t>(rangeLeft), static_cast<uint16_t>(rangeRight), static_cast<uint16_t>(rangeTop),
                                static_cast<uint16_t>(rangeBottom));
    }
};
