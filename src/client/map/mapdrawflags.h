#pragma once

#include <cstdint>

// Bits of the word a map view hands each tile it draws.
enum MapDrawFlags : uint32_t
{
    MapDrawThings = 1,
    MapDrawLights = 2,
    MapDrawBars = 4,
    MapDrawNames = 8,
    MapDrawManaBar = 16,
    MapDrawHarmony = 32,
};

// How far a view draws around its camera; edge tiles are trimmed against it.
struct MapViewRange
{
    uint8_t left{ 0 };
    uint8_t top{ 0 };
    uint8_t right{ 0 };
    uint8_t bottom{ 0 };
};
