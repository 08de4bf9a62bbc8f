#pragma once

#include <framework/stdext/initorder.h>

// Places of the HTTP layer's globals in the program-wide construction order.
namespace InitOrder
{
    enum : int
    {
        Http = 1090
    };
}
