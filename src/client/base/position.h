#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "direction.h"

// A map coordinate. The default (65535, 65535, 255) stands for no position;
// things off the map have x 65535 (in a container: y is the container id
// with bit 6 set, z the slot).
struct Position
{
    int32_t x = 65535;
    int32_t y = 65535;
    uint8_t z = 255;

    constexpr Position() = default;
    constexpr Position(int32_t x, int32_t y, uint8_t z) : x(x), y(y), z(z) {}

    // Inside the 65535 × 65535 grid and not above the setup's highest floor.
    bool isValid() const;
    constexpr bool isDefined() const { return !(x == 65535 && y == 65535 && z == 255); }

    constexpr Position translated(int32_t dx, int32_t dy) const { return { x + dx, y + dy, z }; }
    // Unchanged for a direction that is none of the eight.
    Position translatedToDirection(Bsq::Direction direction) const;

    // Within the ranges on this floor; with ignoreFloor another floor counts
    // when its covered step lands it here.
    bool isInRange(const Position& other, uint16_t xRange, uint16_t yRange, bool ignoreFloor = false) const;
    // Inline: the map view asks it for every creature in view every frame.
    bool isInRange(const Position& other, uint16_t minXRange, uint16_t maxXRange, uint16_t minYRange, uint16_t maxYRange) const
    {
        const int64_t ox = other.x;
        const int64_t oy = other.y;
        return other.z == z && int64_t{ x } - minXRange <= ox && ox <= int64_t{ x } + maxXRange && int64_t{ y } - minYRange <= oy &&
               oy <= int64_t{ y } + maxYRange;
    }

    // "x,y,z".
    std::string toString() const;
    // Computed in unsigned 32 bits, then widened with its sign.
    int64_t hash() const;

    // One floor up or down; false, with nothing changed, past the floors.
    bool up();
    bool down();
    // The view of a floor n floors below: x and y grow by n and z drops by n;
    // false, with nothing changed, when that leaves the map.
    bool coveredUp(int8_t n = 1);
    bool coveredDown();

    std::array<Position, 8> getPositionsAround() const;

    // Radians in [0, 2π), north at π/2; -1 for the same x and y.
    static double getAngleFromPositions(const Position& from, const Position& to);
    // East for the same x and y.
    static Bsq::Direction getDirectionFromPositions(const Position& from, const Position& to);

    constexpr bool operator==(const Position&) const = default;
};

// For tables keyed by position.
struct PositionHasher
{
    size_t operator()(const Position& position) const { return static_cast<size_t>(position.hash()); }
};
