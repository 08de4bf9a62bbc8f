#pragma once

#include <cmath>

#include <client/base/position.h>

// Where the game's sounds hear from: the local player at the last position
// it walks to ahead of the server, else at its position; no position (the
// default) outside a game.
Position soundPlayerPosition();

// The distance in tiles on the map's plane: floors are not compared.
inline double planeDistance(const Position& from, const Position& to)
{
    const double dx = static_cast<double>(to.x) - from.x;
    const double dy = static_cast<double>(to.y) - from.y;
    return std::sqrt(dx * dx + dy * dy);
}
