#pragma once

#include <random>

namespace stdext
{
    // The calling thread's generator, seeded from the system's random device.
    std::mt19937& randomEngine();

    // Uniform in [min(a, b), max(a, b)], both ends included.
    int randomInt(int a, int b);
    // min + u * (max - min), u uniform in [0, 1).
    float randomFloat(float a, float b);
    // True with probability p; throws std::invalid_argument outside [0, 1].
    bool randomChance(double p);
    // Normally distributed around the middle of the range, within the range.
    int randomNormalInt(int a, int b);
}
