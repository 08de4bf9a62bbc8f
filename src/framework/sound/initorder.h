#pragma once

#include <framework/stdext/initorder.h>

// Places of the sound layer's globals in the program-wide construction order.
namespace InitOrder
{
    enum : int
    {
        ReverbPresets = 1480,
        Sounds = 1490
    };
}
