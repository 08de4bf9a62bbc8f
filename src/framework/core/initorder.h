#pragma once

#include <framework/stdext/initorder.h>

// Places of the core layer's globals in the program-wide construction order.
namespace InitOrder
{
    enum : int
    {
        Resources = 1080,
        Clock = 1195,
        ColorConstants = 1200,
        Crypt = 1210,
        ThreadPool = 1420,
        Configs = 1430,
        Dispatchers = 1440
    };
}
