#pragma once

#include <framework/stdext/initorder.h>

// Places of the Lua engine's globals in the program-wide construction order.
namespace InitOrder
{
    enum : int
    {
        Lua = 1500
    };
}
