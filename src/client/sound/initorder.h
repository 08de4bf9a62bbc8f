#pragma once

#include <framework/stdext/initorder.h>

// Places of the game sound layer's globals in the program-wide construction order.
namespace InitOrder
{
    enum : int
    {
        GameSounds = 1495
    };
}
