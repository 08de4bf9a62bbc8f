#pragma once

#include <vector>

#include <client/base/position.h>

// What a search on a worker needs of the map, taken on the logic thread:
// the tiles of the start's floor as ready-made nodes and the answers that
// read tiles, the central position or the setup.
struct PathSnapshot
{
    struct Node
    {
        Position position;
        float stepCost = 0;
        // 0 closes the position: nothing improves on it.
        float cost = 0;
    };

    Position start;
    Position goal;
    // The goal may be walked on, creatures counting.
    bool goalWalkable = false;
    float diagonalFactor = 3.0f;
    std::vector<Node> nodes;
};
