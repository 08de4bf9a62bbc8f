#pragma once

#include <framework/stdext/initorder.h>

// Places of the network layer's globals in the program-wide construction order.
namespace InitOrder
{
    enum : int
    {
        ConnectionContext = 1050,
        Proxy = 1270
    };
}
