#pragma once

// Places of the base layer's globals in the program-wide construction order.
namespace InitOrder
{
    enum : int
    {
        ClockBase = 1000,
        Logger = 1060,
        Stats = 1220
    };
}

// Every global object is built before main in one fixed order across all
// layers (ARCHITECTURE.md lists it). Each layer names the places of its own
// globals in its initorder.h, so adding a global rebuilds only that layer's
// definitions; the numbers must stay within 101..65535.
#if defined(__GNUC__) || defined(__clang__)
#define BRISQUEL_INIT_ORDER(place) __attribute__((init_priority(place)))
#else
#define BRISQUEL_INIT_ORDER(place)
#endif
