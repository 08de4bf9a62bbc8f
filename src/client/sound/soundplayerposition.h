#pragma once

#include <client/base/position.h>

// Where the game's sounds hear from: the local player at the last position
// it walks to ahead of the server, else at its position; no position (the
// default) outside a game.
Position soundPlayerPosition();

// The distance in tiles on the map's plane: floors are not compared.
double planeDistance(const Position& from, const Position& to);
