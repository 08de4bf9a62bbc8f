#pragma once

#include <framework/stdext/initorder.h>

// Places of the game base layer's globals in the program-wide construction order.
namespace InitOrder
{
    enum : int
    {
        GameConfig = 1040
    };
}
