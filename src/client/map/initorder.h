#pragma once

#include <framework/stdext/initorder.h>

// Places of the map layer's globals in the program-wide construction order.
namespace InitOrder
{
    enum : int
    {
        Minimap = 1230,
        SatelliteMap = 1240,
        NullTile = 1300,
        Map = 1310
    };
}
