#pragma once

#include <framework/stdext/initorder.h>

// Places of the thing-type layer's globals in the program-wide construction order.
namespace InitOrder
{
    enum : int
    {
        EmptyRace = 1250,
        Things = 1260,
        SpriteAppearances = 1370,
        Sprites = 1380
    };
}
