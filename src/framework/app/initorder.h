#pragma once

#include <framework/stdext/initorder.h>

// Places of the application layer's globals in the program-wide construction order.
namespace InitOrder
{
    enum : int
    {
        Modules = 1070,
        Application = 1140
    };
}
