#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <client/base/direction.h>
#include <client/base/pathfindresult.h>
#include <client/base/position.h>
#include <client/game/mapinterface.h>

#include "pathsnapshot.h"

class Map;
struct PathFloodOptions;

enum PathFindFlags : int
{
    PathFindAllowNotSeenTiles = 1,
    PathFindAllowCreatures = 2,
    PathFindAllowNonPathable = 4,
    PathFindAllowNonWalkable = 8,
    PathFindIgnoreCreatures = 16
};

// The searches over one floor of a map, with eight-way steps. Positions the
// map does not hold are judged by the minimap's records of them.
class PathFinder
{
public:
    using Path = std::vector<Bsq::Direction>;
    // Cost, depth, last step (-1 for the start) and the predecessor's key.
    using FloodEntry = std::tuple<int, int, int, std::string>;
    using Flood = std::map<std::string, FloodEntry>;

    explicit PathFinder(const Map& map) : m_map(map) {}

    // A best-first search from start to goal over at most maxComplexity nodes.
    std::tuple<Path, Bsq::PathFindResult> findPath(const Position& start, const Position& goal, int maxComplexity, int flags) const;
    // Every position reachable within maxDistance steps.
    Flood findEveryPath(const Position& start, int maxDistance, const PathFloodOptions& options) const;

    // On the logic thread: what searchSnapshot needs of the map.
    PathSnapshot takeSnapshot(const Position& start, const Position& goal) const;
    // Safe on any thread: reads only the snapshot and the minimap (under its lock).
    static PathFindResultPtr searchSnapshot(const PathSnapshot& snapshot);

private:
    const Map& m_map;
};
