#include "random.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace stdext
{
    namespace
    {
        // [0, 1) from one engine output: 24 random bits fit a float exactly.
        float canonicalFloat() { return static_cast<float>(randomEngine()() >> 8) * 0x1p-24f; }
    }

    std::mt19937& randomEngine()
    {
        thread_local std::mt19937 engine = [] {
            std::random_device device;
            std::array<std::random_device::result_type, 8> seeds;
            std::generate(seeds.begin(), seeds.end(), std::ref(device));
            std::seed_seq sequence(seeds.begin(), seeds.end());
            return std::mt19937(sequence);
        }();
        return engine;
    }

    int randomInt(int a, int b)
    {
        const int low = std::min(a, b);
        const int high = std::max(a, b);
        const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(high) - low);
        auto& engine = randomEngine();
        if (span == std::numeric_limits<uint32_t>::max())
            return static_cast<int>(static_cast<int64_t>(low) + engine());

        // Multiply-and-reject: maps 32-bit outputs onto the range without bias.
        const uint32_t range = static_cast<uint32_t>(span + 1);
        uint64_t product = static_cast<uint64_t>(engine()) * range;
        uint32_t fraction = static_cast<uint32_t>(product);
        if (fraction < range) {
            const uint32_t threshold = static_cast<uint32_t>(-range) % range;
            while (fraction < threshold) {
                product = static_cast<uint64_t>(engine()) * range;
                fraction = static_cast<uint32_t>(product);
            }
        }
        return static_cast<int>(static_cast<int64_t>(low) + static_cast<int64_t>(product >> 32));
    }

    float randomFloat(float a, float b)
    {
        const float low = std::min(a, b);
        const float high = std::max(a, b);
        return low + canonicalFloat() * (high - low);
    }

    bool randomChance(double p)
    {
        if (!(p >= 0.0 && p <= 1.0))
            throw std::invalid_argument("Probability must be between 0 and 1");
        return canonicalFloat() < p;
    }

    int randomNormalInt(int a, int b)
    {
        const int low = std::min(a, b);
        const int high = std::max(a, b);
        thread_local std::normal_distribution<float> distribution(0.5f, 0.25f);
        float draw;
        do {
            draw = distribution(randomEngine());
        } while (draw < 0.0f || draw > 1.0f);
        return static_cast<int>(std::lround((static_cast<double>(high) - low) * draw + low));
    }
}
