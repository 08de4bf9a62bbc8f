#include "position.h"

#include <cmath>
#include <cstdlib>

#include "gameconfig.h"

namespace
{
    bool isOnFloors(int floor) { return floor >= 0 && floor <= g_gameConfig.getMapMaxZ(); }
    bool isOnGrid(int64_t coordinate) { return coordinate >= 0 && coordinate <= 65535; }

    // Moves the position when it stays on the grid and the floors; false, with nothing changed, otherwise.
    bool shiftWithinMap(Position& position, int dx, int dy, int dz)
    {
        const int64_t x = int64_t{ position.x } + dx;
        const int64_t y = int64_t{ position.y } + dy;
        const int floor = position.z + dz;
        if (!isOnGrid(x) || !isOnGrid(y) || !isOnFloors(floor))
            return false;
        position = Position(static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<uint8_t>(floor));
        return true;
    }
}

bool Position::isValid() const
{
    return x >= 0 && x < 65535 && y >= 0 && y < 65535 && z <= g_gameConfig.getMapMaxZ();
}

Position Position::translatedToDirection(Bsq::Direction direction) const
{
    switch (direction) {
        case Bsq::North: return translated(0, -1);
        case Bsq::East: return translated(1, 0);
        case Bsq::South: return translated(0, 1);
        case Bsq::West: return translated(-1, 0);
        case Bsq::NorthEast: return translated(1, -1);
        case Bsq::SouthEast: return translated(1, 1);
        case Bsq::SouthWest: return translated(-1, 1);
        case Bsq::NorthWest: return translated(-1, -1);
        default: return *this;
    }
}

bool Position::isInRange(const Position& other, uint16_t xRange, uint16_t yRange, bool ignoreFloor) const
{
    Position copy = other;
    if (other.z != z) {
        if (!ignoreFloor)
            return false;
        copy.coveredUp(static_cast<int8_t>(other.z - z));
    }
    return std::abs(static_cast<int64_t>(x) - copy.x) <= xRange && std::abs(static_cast<int64_t>(y) - copy.y) <= yRange && copy.z == z;
}

std::string Position::toString() const
{
    return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z);
}

int64_t Position::hash() const
{
    const uint32_t value = (static_cast<uint32_t>(x) * 8192u + static_cast<uint32_t>(y)) * 16u + z;
    return static_cast<int32_t>(value);
}

bool Position::up()
{
    const int floor = static_cast<int8_t>(z - 1);
    if (!isOnFloors(floor))
        return false;
    z = static_cast<uint8_t>(floor);
    return true;
}

bool Position::down()
{
    const int floor = static_cast<int8_t>(z + 1);
    if (!isOnFloors(floor))
        return false;
    z = static_cast<uint8_t>(floor);
    return true;
}

bool Position::coveredUp(int8_t n)
{
    return shiftWithinMap(*this, n, n, -n);
}

bool Position::coveredDown()
{
    return shiftWithinMap(*this, -1, -1, 1);
}

std::array<Position, 8> Position::getPositionsAround() const
{
    return { translated(-1, -1), translated(-1, 0), translated(-1, 1), translated(0, -1),
             translated(0, 1), translated(1, -1), translated(1, 0), translated(1, 1) };
}

double Position::getAngleFromPositions(const Position& from, const Position& to)
{
    if (from.x == to.x && from.y == to.y)
        return -1;
    double angle = std::atan2(static_cast<double>(from.y) - to.y, static_cast<double>(to.x) - from.x);
    if (angle < 0)
        angle += static_cast<double>(6.2831854820251465f);
    return angle;
}

Bsq::Direction Position::getDirectionFromPositions(const Position& from, const Position& to)
{
    const float pi = std::acos(-1.0f);
    const double degrees = getAngleFromPositions(from, to) * 180.0 / static_cast<double>(pi);
    // Sectors of 45 degrees, East around 0; the -1 of the same x and y is East too.
    static constexpr Bsq::Direction sectors[] = { Bsq::East, Bsq::NorthEast, Bsq::North, Bsq::NorthWest,
                                                  Bsq::West, Bsq::SouthWest, Bsq::South, Bsq::SouthEast };
    if (std::isnan(degrees))
        return Bsq::InvalidDirection;
    if (degrees < 22.5 || degrees >= 337.5)
        return Bsq::East;
    return sectors[static_cast<int>((degrees + 22.5) / 45)];
}
