// The map's questions: spectators around a position, by range or pattern,
// sight between positions, coverage of the floors above, and path searches.

#include "map.h"

#include <algorithm>
#include <cmath>

#include <absl/container/inlined_vector.h>

#include <client/base/gameconfig.h>
#include <client/game/creature.h>
#include <framework/core/eventdispatcher.h>
#include <framework/core/threadpool.h>
#include <framework/stdext/logger.h>

#include "minimapinterface.h"
#include "pathfinder.h"
#include "pathfloodoptions.h"
#include "spectatorpattern.h"
#include "tile.h"

void Map::collectSpectators(const TilePtr& tile, std::vector<CreaturePtr>& out, absl::flat_hash_set<uint32_t>& seen) const
{
    if (!tile || !tile->hasCreatures())
        return;
    for (const CreaturePtr& creature : tile->getCreatures())
        if (seen.insert(creature->getId()).second)
            out.push_back(creature);
}

std::vector<CreaturePtr> Map::getSpectators(const Position& center, bool multiFloor) const
{
    return getSpectatorsInRangeEx(center, multiFloor, m_awareRange.left, m_awareRange.right, m_awareRange.top, m_awareRange.bottom);
}

std::vector<CreaturePtr> Map::getSpectatorsInRange(const Position& center, bool multiFloor, int xRange, int yRange) const
{
    return getSpectatorsInRangeEx(center, multiFloor, xRange, xRange, yRange, yRange);
}

std::vector<CreaturePtr> Map::getSpectatorsInRangeEx(const Position& center, bool multiFloor, int minXRange, int maxXRange, int minYRange,
                                                     int maxYRange) const
{
    std::vector<CreaturePtr> creatures;
    creatures.reserve(m_knownCreatures.size());
    absl::flat_hash_set<uint32_t> seen;
    seen.reserve(m_knownCreatures.size());
    // The rectangle, cut to the coordinates a tile can have; ranges near the
    // ends of int neither overflow nor cost more than the map holds.
    constexpr int64_t lastCoordinate = 65534;
    const SpectatorArea area{ std::max<int64_t>(0, int64_t(center.x) - minXRange), std::min<int64_t>(lastCoordinate, int64_t(center.x) + maxXRange),
                              std::max<int64_t>(0, int64_t(center.y) - minYRange), std::min<int64_t>(lastCoordinate, int64_t(center.y) + maxYRange) };
    if (area.left > area.right || area.top > area.bottom)
        return creatures;
    const int firstFloor = multiFloor ? getFirstAwareFloor() : center.z;
    const int lastFloor = multiFloor ? getLastAwareFloor() : center.z;
    for (int z = firstFloor; z <= lastFloor; ++z)
        if (z < static_cast<int>(m_floors.size()))
            collectSpectatorsIn(m_floors[z], static_cast<uint8_t>(z), area, creatures, seen);
    return creatures;
}

void Map::collectSpectatorsIn(const MapFloor& floor, uint8_t z, const SpectatorArea& area, std::vector<CreaturePtr>& out,
                              absl::flat_hash_set<uint32_t>& seen) const
{
    // The floor's blocks that meet the area, in the order of their index (a
    // row of blocks after another, left to right): from the area's blocks or
    // from the floor's, whichever are fewer, so the work follows what exists.
    constexpr int64_t side = MapTileBlock::Size;
    constexpr int64_t blocksPerRow = 2048;
    const int64_t firstColumn = area.left / side, lastColumn = area.right / side;
    const int64_t firstRow = area.top / side, lastRow = area.bottom / side;
    absl::InlinedVector<std::pair<uint32_t, const MapTileBlock*>, 16> blocks;
    if ((lastColumn - firstColumn + 1) * (lastRow - firstRow + 1) <= static_cast<int64_t>(floor.blocks.size())) {
        for (int64_t row = firstRow; row <= lastRow; ++row)
            for (int64_t column = firstColumn; column <= lastColumn; ++column) {
                const auto index = static_cast<uint32_t>(row * blocksPerRow + column);
                if (const auto it = floor.blocks.find(index); it != floor.blocks.end())
                    blocks.emplace_back(index, it->second.get());
            }
    } else {
        for (const auto& [index, block] : floor.blocks) {
            const int64_t row = index / blocksPerRow, column = index % blocksPerRow;
            if (row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn)
                blocks.emplace_back(index, block.get());
        }
        std::sort(blocks.begin(), blocks.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    // Tiles row by row, left to right, across the blocks of each block row.
    for (size_t first = 0; first < blocks.size();) {
        const uint32_t row = blocks[first].first / blocksPerRow;
        size_t end = first;
        while (end < blocks.size() && blocks[end].first / blocksPerRow == row)
            ++end;
        const int64_t top = std::max<int64_t>(area.top, row * side), bottom = std::min<int64_t>(area.bottom, row * side + side - 1);
        for (int64_t y = top; y <= bottom; ++y)
            for (size_t i = first; i < end; ++i) {
                const int64_t column = blocks[i].first % blocksPerRow;
                const int64_t left = std::max<int64_t>(area.left, column * side), right = std::min<int64_t>(area.right, column * side + side - 1);
                for (int64_t x = left; x <= right; ++x)
                    collectSpectators(blocks[i].second->at(Position(static_cast<int32_t>(x), static_cast<int32_t>(y), z)), out, seen);
            }
        first = end;
    }
}

std::vector<CreaturePtr> Map::getSpectatorsByPattern(const Position& center, const std::string& text, Bsq::Direction direction) const
{
    std::vector<CreaturePtr> creatures;
    const std::optional<SpectatorPattern> pattern = SpectatorPattern::parse(text, direction);
    if (!pattern)
        return creatures;
    creatures.reserve(m_knownCreatures.size());
    absl::flat_hash_set<uint32_t> seen;
    seen.reserve(m_knownCreatures.size());
    const int left = center.x - pattern->getWidth() / 2;
    const int top = center.y - pattern->getHeight() / 2;
    for (int row = 0; row < pattern->getHeight(); ++row)
        for (int column = 0; column < pattern->getWidth(); ++column)
            if (pattern->isOn(column, row))
                collectSpectators(getTile(Position(left + column, top + row, center.z)), creatures, seen);
    return creatures;
}

bool Map::isSightClear(const Position& from, const Position& to) const
{
    if (from == to)
        return true;
    const Position& a = from.z <= to.z ? from : to;
    const Position& b = from.z <= to.z ? to : from;
    const auto sign = [](int64_t v) { return static_cast<int>((v > 0) - (v < 0)); };
    const int sx = sign(static_cast<int64_t>(b.x) - a.x);
    const int sy = sign(static_cast<int64_t>(b.y) - a.y);
    const auto line = [&](int64_t x, int64_t y) {
        return std::abs((static_cast<int64_t>(b.y) - a.y) * x + (static_cast<int64_t>(a.x) - b.x) * y + (static_cast<int64_t>(b.x) - a.x) * b.y
                        + (static_cast<int64_t>(a.y) - b.y) * b.x);
    };
    int64_t x = a.x;
    int64_t y = a.y;
    while (x != b.x || y != b.y) {
        const int64_t eX = line(x + sx, y);
        const int64_t eY = line(x, y + sy);
        const int64_t eXY = line(x + sx, y + sy);
        if (y == b.y) {
            x += sx;
        } else if (x == b.x) {
            y += sy;
        } else {
            if (eX > eY || eX > eXY)
                y += sy;
            if (y == b.y || eY > eX || eY > eXY)
                x += sx;
        }
        const TilePtr& tile = getTile(Position(static_cast<int32_t>(x), static_cast<int32_t>(y), a.z));
        if (tile && !tile->isLookPossible())
            return false;
    }
    for (int z = a.z; z < b.z; ++z) {
        const TilePtr& tile = getTile(Position(b.x, b.y, static_cast<uint8_t>(z)));
        if (tile && !tile->isEmpty())
            return false;
    }
    return true;
}

bool Map::isLookPossible(const Position& position) const
{
    const TilePtr& tile = getTile(position);
    return tile && tile->isLookPossible();
}

uint8_t Map::getMinimapColor(const Position& position) const
{
    if (const TilePtr& tile = getTile(position))
        return tile->getMinimapColor();
    return m_minimap ? m_minimap->getColor(position) : 255;
}

bool Map::isCovered(const Position& position, bool& uncacheable, uint8_t firstFloor) const
{
    Position p = position;
    if (!p.coveredUp())
        return false;
    while (p.z >= firstFloor) {
        if (const TilePtr& tile = getTile(p)) {
            if (tile->hasUncacheableCoverage()) {
                uncacheable = true;
                return false;
            }
            if (tile->isFullyOpaque())
                return true;
        }
        if (const TilePtr& tile = getTile(p.translated(1, 1)); tile && tile->isQuadGroundOrBorder())
            return true;
        if (!p.coveredUp())
            return false;
    }
    return false;
}

bool Map::isCompletelyCovered(const Position& position, uint8_t firstFloor, bool& uncacheable) const
{
    const TilePtr& checkTile = getTile(position);
    Position p = position;
    if (!p.coveredUp())
        return false;
    while (p.z >= firstFloor) {
        bool allQuad = true;
        for (int i = 0; i < 2 && allQuad; ++i)
            for (int j = 0; j < 2 && allQuad; ++j) {
                const TilePtr& tile = getTile(p.translated(i, j));
                allQuad = tile && tile->isQuadGroundOrBorder();
            }
        if (allQuad)
            return true;

        bool allOpaque = true;
        static constexpr int Order[4][2] = { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 } };
        for (const auto& [i, j] : Order) {
            const TilePtr& tile = getTile(p.translated(-i, -j));
            if (tile && tile->hasUncacheableCoverage()) {
                uncacheable = true;
                return false;
            }
            if (!tile || !tile->isFullyOpaque()) {
                allOpaque = false;
                break;
            }
            if (i == 0 && j == 0
                && (!checkTile || (!checkTile->hasFlag(TileNotSingleDimension) && checkTile->getWalkingCreatures().empty())))
                return true;
        }
        if (allOpaque)
            return true;
        if (!p.coveredUp())
            return false;
    }
    return false;
}

std::tuple<std::vector<Bsq::Direction>, Bsq::PathFindResult> Map::findPath(const Position& start, const Position& goal, int maxComplexity, int flags) const
{
    return PathFinder(*this).findPath(start, goal, maxComplexity, flags);
}

void Map::findPathAsync(const Position& start, const Position& goal, std::function<void(const PathFindResultPtr&)> callback) const
{
    auto snapshot = std::make_shared<const PathSnapshot>(PathFinder(*this).takeSnapshot(start, goal));
    auto search = [snapshot, callback = std::move(callback)] {
        PathFindResultPtr result;
        try {
            result = PathFinder::searchSnapshot(*snapshot);
        } catch (const std::exception& e) {
            // The caller still hears once: no way.
            g_logger.error("Path search from {} to {} failed: {}", snapshot->start.toString(), snapshot->goal.toString(), e.what());
            result = std::make_shared<PathFindResult>();
            result->status = Bsq::PathFindResultNoWay;
            result->origin = snapshot->start;
            result->destination = snapshot->goal;
        }
        g_dispatcher.addEvent([callback, result] { callback(result); });
    };
    if (g_threadPool)
        g_threadPool->detach(std::move(search));
    else
        search();
}

std::map<std::string, std::tuple<int, int, int, std::string>> Map::findEveryPath(const Position& start, int maxDistance,
                                                                                 const std::map<std::string, std::string>& options) const
{
    return PathFinder(*this).findEveryPath(start, maxDistance, PathFloodOptions::read(options));
}
