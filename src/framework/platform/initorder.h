#pragma once

#include <framework/stdext/initorder.h>

// Places of the platform layer's globals in the program-wide construction order.
namespace InitOrder
{
    enum : int
    {
        Mouse = 1160,
        DeviceNames = 1170,
        Platform = 1175,
        Window = 1180
    };
}
