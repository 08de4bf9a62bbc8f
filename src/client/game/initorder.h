#pragma once

#include <framework/stdext/initorder.h>

// Places of the game model's globals in the program-wide construction order.
namespace InitOrder
{
    enum : int
    {
        AttachedEffects = 1010,
        Client = 1020,
        Game = 1030,
        MessageModes = 1350,
        Paperdolls = 1360
    };
}
