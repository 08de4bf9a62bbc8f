#include "pathfinder.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <limits>

#include <absl/container/flat_hash_map.h>
#include <absl/hash/hash.h>

#include <client/base/gameconfig.h>

#include "map.h"
#include "minimap.h"
#include "pathfloodoptions.h"
#include "pathheap.h"
#include "tile.h"
#include "tilepathfacts.h"

namespace
{
    constexpr float Unreached = 10000000.0f;
    constexpr int SnapshotSearchBudget = 50000;
    constexpr float SnapshotReachSlack = 10000.0f;
    constexpr int MaxUnseenSteps = 51;

    // The step from the centre of a 3 × 3 square to each cell, indexed by (dx + 1) * 3 + (dy + 1).
    constexpr Bsq::Direction StepDirections[9] = {
        Bsq::NorthWest, Bsq::West, Bsq::SouthWest, Bsq::North, Bsq::InvalidDirection,
        Bsq::South, Bsq::NorthEast, Bsq::East, Bsq::SouthEast,
    };

    float distanceBetween(const Position& a, const Position& b)
    {
        const float dx = static_cast<float>(a.x - b.x);
        const float dy = static_cast<float>(a.y - b.y);
        return std::sqrt(dx * dx + dy * dy);
    }

    // The eight neighbours in the order every search examines them: x
    // outer, y inner, negative coordinates left out.
    template<typename Visit>
    void forEachNeighbour(const Position& center, Visit&& visit)
    {
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                if (dx == 0 && dy == 0)
                    continue;
                const Position next = center.translated(dx, dy);
                if (next.x < 0 || next.y < 0)
                    continue;
                visit(next, StepDirections[(dx + 1) * 3 + dy + 1], dx != 0 && dy != 0);
            }
        }
    }

    // The position's hash, mixed: its low bits are the floor, the same for
    // every node of a search, and the table groups entries by them.
    struct SearchPositionHasher
    {
        size_t operator()(const Position& position) const { return absl::Hash<int64_t>{}(position.hash()); }
    };

    // One slot per x and y of a search's single floor, null until set. The
    // slots lie in pages of 32 × 32 found through a table, and the last page
    // is kept: a search looks up its eight neighbours at every step, and
    // most of them then cost an array index instead of a hash.
    template<typename T>
    class FloorSlots
    {
    public:
        T*& at(const Position& position)
        {
            const auto x = static_cast<uint32_t>(position.x);
            const auto y = static_cast<uint32_t>(position.y);
            const uint64_t key = (static_cast<uint64_t>(y >> PageShift) << 32) | (x >> PageShift);
            if (!m_page || key != m_pageKey) {
                std::unique_ptr<Page>& page = m_pages[key];
                if (!page)
                    page = std::make_unique<Page>();
                m_page = page.get();
                m_pageKey = key;
            }
            return (*m_page)[((y & PageMask) << PageShift) | (x & PageMask)];
        }

        // The slot of a position whose eight neighbours lie in its page, as
        // they do away from a page's edge: they are then at(position)[dy *
        // RowStride + dx]. Null at an edge.
        T** around(const Position& position)
        {
            const auto x = static_cast<uint32_t>(position.x) & PageMask;
            const auto y = static_cast<uint32_t>(position.y) & PageMask;
            if (x - 1 >= PageMask - 1 || y - 1 >= PageMask - 1)
                return nullptr;
            return &at(position);
        }
        static constexpr ptrdiff_t RowStride = ptrdiff_t{ 1 } << 5;
        // The pages are the map's tile blocks: a position's neighbours in its
        // page are in its block, a row apart as there.
        static_assert(RowStride == MapTileBlock::Size);

    private:
        static constexpr uint32_t PageShift = 5;
        static_assert(RowStride == ptrdiff_t{ 1 } << PageShift);
        static constexpr uint32_t PageMask = (1u << PageShift) - 1;
        using Page = std::array<T*, size_t{ 1 } << (2 * PageShift)>;

        absl::flat_hash_map<uint64_t, std::unique_ptr<Page>> m_pages;
        Page* m_page = nullptr;
        uint64_t m_pageKey = 0;
    };

    // The nodes of a search, made in chunks that never move.
    template<typename T>
    class NodeArena
    {
    public:
        template<typename... Args>
        T* make(Args&&... args)
        {
            if (m_used == ChunkSize) {
                m_chunks.push_back(std::make_unique<T[]>(ChunkSize));
                m_used = 0;
            }
            T* node = &m_chunks.back()[m_used++];
            *node = T{ std::forward<Args>(args)... };
            ++m_count;
            return node;
        }
        size_t size() const { return m_count; }

    private:
        static constexpr size_t ChunkSize = 1024;
        std::vector<std::unique_ptr<T[]>> m_chunks;
        size_t m_used = ChunkSize;
        size_t m_count = 0;
    };

    // The map's aware test of the positions of one floor. On the central
    // floor nothing is projected, so the floor test and the rectangle are
    // settled once; other floors ask the map each time.
    class FloorAwareness
    {
    public:
        FloorAwareness(const Map& map, uint8_t z) : m_map(map)
        {
            const Position& centre = map.getCentralPosition();
            m_central = z == centre.z;
            if (!m_central)
                return;
            const MapAwareRange& range = map.getAwareRange();
            m_floorAware = z >= map.getFirstAwareFloor() && z <= map.getLastAwareFloor();
            m_left = static_cast<int64_t>(centre.x) - range.left;
            m_right = static_cast<int64_t>(centre.x) + range.right;
            m_top = static_cast<int64_t>(centre.y) - range.top;
            m_bottom = static_cast<int64_t>(centre.y) + range.bottom;
        }

        bool contains(const Position& position) const
        {
            if (!m_central)
                return m_map.isAwareOfPosition(position);
            return m_floorAware && m_left <= position.x && position.x <= m_right && m_top <= position.y && position.y <= m_bottom;
        }

    private:
        const Map& m_map;
        bool m_central = false;
        bool m_floorAware = false;
        int64_t m_left = 0, m_right = 0, m_top = 0, m_bottom = 0;
    };

    bool anyMinimapFlag(const MinimapTile& record)
    {
        return record.hasFlag(MinimapTileWasSeen | MinimapTileNotPathable | MinimapTileNotWalkable);
    }

    // What a search knows of one position.
    struct PositionState
    {
        bool seen = false;
        bool occupied = false;
        bool notWalkable = false;
        bool notPathable = false;
        bool floorChange = false;
        uint8_t color = MinimapTile::NoColor;
        float speed = 0;
    };

    PositionState fromMinimap(const MinimapTile& record)
    {
        PositionState state;
        state.seen = anyMinimapFlag(record);
        state.notWalkable = record.hasFlag(MinimapTileNotWalkable);
        state.notPathable = record.hasFlag(MinimapTileNotPathable);
        state.color = record.color;
        state.speed = record.speed * 10.0f;
        return state;
    }

    // The nodes of the searches that compare a node's current cost.
    struct CostNode
    {
        Position position;
        float stepCost = 0;
        float cost = Unreached;
        int32_t previous = -1;
        int depth = 0;
        int unseen = 0;
    };
    constexpr int32_t Closed = -1;

    // The node is reached more cheaply through from: it takes the cost and
    // the step, and counts one more unseen step when it is unseen itself.
    void relaxThrough(CostNode& node, const CostNode& from, int32_t fromIndex, float cost)
    {
        node.cost = cost;
        node.previous = fromIndex;
        if (node.unseen != 0)
            node.unseen = from.unseen + 1;
        node.depth = from.depth + 1;
    }

    struct CostNodes
    {
        std::vector<CostNode> nodes;
        absl::flat_hash_map<Position, int32_t, SearchPositionHasher> index;

        int32_t add(const CostNode& node)
        {
            nodes.push_back(node);
            const auto added = static_cast<int32_t>(nodes.size() - 1);
            index[node.position] = added;
            return added;
        }
    };

    struct CheaperNode
    {
        const std::vector<CostNode>* nodes;
        bool operator()(int32_t a, int32_t b) const { return (*nodes)[a].cost < (*nodes)[b].cost; }
    };
    using CostHeap = PathHeap<int32_t, CheaperNode>;
}

std::tuple<PathFinder::Path, Bsq::PathFindResult> PathFinder::findPath(const Position& start, const Position& goal, int maxComplexity, int flags) const
{
    struct Node
    {
        Position position;
        float cost = std::numeric_limits<float>::max();
        float total = 0;
        Node* previous = nullptr;
        Bsq::Direction direction = Bsq::InvalidDirection;
        float speed = 0;
    };
    struct Entry
    {
        Node* node;
        float total;
    };
    struct Lower
    {
        bool operator()(const Entry& a, const Entry& b) const { return a.total < b.total; }
    };

    Path path;
    if (start == goal)
        return { path, Bsq::PathFindResultSamePosition };
    if (start.z != goal.z)
        return { path, Bsq::PathFindResultImpossible };

    const bool ignoreCreatures = (flags & PathFindIgnoreCreatures) != 0;
    if (m_map.isAwareOfPosition(goal)) {
        const TilePtr& tile = m_map.getTile(goal);
        if (!tile || !tile->isWalkable(ignoreCreatures))
            return { path, Bsq::PathFindResultNoWay };
    } else if (g_minimap.getTile(goal).hasFlag(MinimapTileNotWalkable)) {
        return { path, Bsq::PathFindResultNoWay };
    }

    NodeArena<Node> nodes;
    // Each position is judged once: a refused one maps to this marker.
    Node refused;
    // Every node lies on the start's floor.
    FloorSlots<Node> byPosition;
    const FloorAwareness aware(m_map, start.z);
    PathHeap<Entry, Lower> open;
    Node* current = nodes.make(start, 0.0f, 0.0f, nullptr, Bsq::InvalidDirection);
    byPosition.at(start) = current;
    Node* found = nullptr;
    Bsq::PathFindResult result = Bsq::PathFindResultNoWay;
    const auto reach = [&](Node* node, float cost, Bsq::Direction direction) {
        node->previous = current;
        node->cost = cost;
        node->total = cost + distanceBetween(node->position, goal);
        node->direction = direction;
        open.push({ node, node->total });
    };

    while (true) {
        if (static_cast<int64_t>(nodes.size()) > maxComplexity) {
            result = Bsq::PathFindResultTooFar;
            break;
        }
        if (current->position == goal)
            found = current;
        if (found && current->total >= found->cost)
            break;

        // A neighbour first met, (dx, dy) from the current node: judged once,
        // by its tile's facts word (the tile itself only for its creatures).
        const auto discover = [&](Node*& node, int dx, int dy, uint32_t word) {
            const bool diagonal = dx != 0 && dy != 0;
            const Bsq::Direction direction = StepDirections[(dx + 1) * 3 + dy + 1];
            const Position next = current->position.translated(dx, dy);
            PositionState state;
            if (aware.contains(next)) {
                state.seen = true;
                if (word == TilePathFacts::Unknown)
                    word = m_map.resolvePathFacts(next);
                const TilePathFacts facts(word);
                if (facts.hasTile()) {
                    state.occupied = !ignoreCreatures && facts.hasCreatures();
                    // Whether its creatures let others pass is the tile's to say.
                    state.notWalkable = !facts.isWalkableIgnoringCreatures() || (state.occupied && !m_map.getTile(next)->isWalkable(false));
                    state.notPathable = !facts.isPathable();
                    state.speed = facts.getGroundSpeed();
                } else {
                    state.notWalkable = state.notPathable = true;
                    state.speed = 100;
                }
            } else {
                state = fromMinimap(g_minimap.getTile(next));
            }

            bool accepted = true;
            if (!state.seen)
                accepted = (flags & PathFindAllowNotSeenTiles) != 0;
            else if (next == goal)
                accepted = !state.notWalkable || (flags & PathFindAllowNonWalkable);
            else
                accepted = !(state.occupied && !(flags & PathFindAllowCreatures)) && !(state.notPathable && !(flags & PathFindAllowNonPathable))
                           && !(state.notWalkable && !(flags & PathFindAllowNonWalkable));
            if (!accepted) {
                node = &refused;
                return;
            }
            node = nodes.make(next);
            node->speed = state.speed;
            reach(node, current->cost + state.speed * (diagonal ? 3.0f : 1.0f) / 100.0f, direction);
        };
        // One neighbour in its slot; a known one costs a comparison. The
        // word is only read for a neighbour met for the first time.
        const auto expand = [&](Node*& node, int dx, int dy, const auto& wordOf) __attribute__((always_inline)) {
            if (node == &refused)
                return;
            if (!node) {
                discover(node, dx, dy, wordOf());
                return;
            }
            const bool diagonal = dx != 0 && dy != 0;
            const float cost = current->cost + node->speed * (diagonal ? 3.0f : 1.0f) / 100.0f;
            if (node->cost <= cost)
                return;
            reach(node, cost, StepDirections[(dx + 1) * 3 + dy + 1]);
        };
        // Most nodes lie inside a page with all their neighbours: those are
        // reached by offset, in the order forEachNeighbour gives, and so are
        // their words in the map's block of the same 32 × 32 positions.
        if (Node** centre = byPosition.around(current->position)) {
            const uint32_t* words = m_map.getPathFactsAround(current->position);
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    if (dx != 0 || dy != 0) {
                        const ptrdiff_t offset = dy * FloorSlots<Node>::RowStride + dx;
                        expand(centre[offset], dx, dy, [&] { return words[offset]; });
                    }
        } else {
            const Position& from = current->position;
            forEachNeighbour(from, [&](const Position& next, Bsq::Direction, bool) {
                expand(byPosition.at(next), next.x - from.x, next.y - from.y, [&] { return m_map.getPathFacts(next); });
            });
        }

        // An entry pushed before its node got cheaper would only repeat the
        // node's last expansion, which changes nothing: it is dropped.
        current = nullptr;
        while (!current && !open.empty()) {
            const Entry entry = open.pop();
            if (entry.total == entry.node->total)
                current = entry.node;
        }
        if (!current)
            break;
    }

    if (found) {
        for (const Node* node = found; node->previous; node = node->previous)
            path.push_back(node->direction);
        std::ranges::reverse(path);
        result = Bsq::PathFindResultOk;
    }
    return { path, result };
}

PathSnapshot PathFinder::takeSnapshot(const Position& start, const Position& goal) const
{
    PathSnapshot snapshot;
    snapshot.start = start;
    snapshot.goal = goal;
    snapshot.diagonalFactor = static_cast<float>(g_gameConfig.getPlayerDiagonalWalkSpeed());
    if (m_map.isAwareOfPosition(goal)) {
        const TilePtr& tile = m_map.getTile(goal);
        snapshot.goalWalkable = tile && tile->isWalkable(false);
    } else {
        snapshot.goalWalkable = !g_minimap.getTile(goal).hasFlag(MinimapTileNotWalkable);
    }
    // Answered without searching: no tiles are needed.
    if (start == goal || start.z != goal.z || !snapshot.goalWalkable)
        return snapshot;

    const std::vector<TilePtr> tiles = m_map.getTiles(static_cast<int8_t>(start.z));
    snapshot.nodes.reserve(tiles.size());
    for (const TilePtr& tile : tiles) {
        const Position& position = tile->getPosition();
        if (position == start)
            continue;
        const bool blocked = (!tile->isWalkable(false) || !tile->isPathable()) && position != goal;
        snapshot.nodes.push_back({ position, static_cast<float>(tile->getGroundSpeed()), blocked ? 0.0f : Unreached });
    }
    return snapshot;
}

PathFindResultPtr PathFinder::searchSnapshot(const PathSnapshot& snapshot)
{
    auto result = std::make_shared<PathFindResult>();
    result->status = Bsq::PathFindResultNoWay;
    result->origin = snapshot.start;
    result->destination = snapshot.goal;
    const Position& start = snapshot.start;
    const Position& goal = snapshot.goal;
    if (start == goal) {
        result->status = Bsq::PathFindResultSamePosition;
        return result;
    }
    if (start.z != goal.z || !snapshot.goalWalkable)
        return result;

    CostNodes known;
    known.nodes.reserve(snapshot.nodes.size() + 1024);
    known.index.reserve(snapshot.nodes.size() + 1024);
    for (const PathSnapshot::Node& node : snapshot.nodes)
        known.add({ node.position, node.stepCost, node.cost });
    CostHeap open(CheaperNode{ &known.nodes });
    open.push(known.add({ start, 1.0f, 0.0f }));

    const float reach = distanceBetween(start, goal) + SnapshotReachSlack;
    int32_t reached = -1;
    int budget = SnapshotSearchBudget;
    while (!open.empty()) {
        if (--budget == 0)
            break;
        const int32_t currentIndex = open.pop();
        const CostNode current = known.nodes[currentIndex];
        if (current.position == goal) {
            reached = currentIndex;
            break;
        }
        if (distanceBetween(current.position, goal) > reach)
            continue;

        forEachNeighbour(current.position, [&](const Position& next, Bsq::Direction, bool diagonal) {
            int32_t index;
            if (const auto it = known.index.find(next); it != known.index.end()) {
                index = it->second;
            } else {
                const MinimapTile record = g_minimap.getTileWithBlock(next).second;
                // Bit 8 is none of the minimap's: a record carrying it stays closed.
                if ((record.flags & (MinimapTileNotPathable | MinimapTileNotWalkable | 8)) != 0 && next != goal) {
                    known.index.emplace(next, Closed);
                    return;
                }
                const bool seen = record.hasFlag(MinimapTileWasSeen);
                index = known.add({ next, seen ? record.speed * 10.0f : 2000.0f, Unreached, currentIndex, current.depth + 1, seen ? 0 : 1 });
            }
            if (index == Closed)
                return;
            CostNode& node = known.nodes[index];
            if (node.unseen >= MaxUnseenSteps)
                return;
            const float factor = diagonal ? snapshot.diagonalFactor : 1.0f;
            const float toGoal = std::max(distanceBetween(next, goal), 5.0f);
            const float candidate = current.cost + factor * (node.stepCost + 50.0f * toGoal);
            if (candidate + 50.0f >= node.cost)
                return;
            relaxThrough(node, current, currentIndex, candidate);
            open.push(index);
        });
    }

    if (reached >= 0) {
        Path& path = result->path;
        for (int32_t index = reached; known.nodes[index].previous >= 0; index = known.nodes[index].previous) {
            const CostNode& node = known.nodes[index];
            if (node.unseen != 0)
                path.clear();
            else
                path.push_back(Position::getDirectionFromPositions(known.nodes[node.previous].position, node.position));
        }
        std::ranges::reverse(path);
        result->status = Bsq::PathFindResultOk;
    }
    result->complexity = SnapshotSearchBudget - budget;
    return result;
}

PathFinder::Flood PathFinder::findEveryPath(const Position& start, int maxDistance, const PathFloodOptions& options) const
{
    Flood flood;
    CostNodes known;
    CostHeap open(CheaperNode{ &known.nodes });
    open.push(known.add({ start, 1.0f, 0.0f }));
    const float diagonalFactor = static_cast<float>(g_gameConfig.getPlayerDiagonalWalkSpeed());
    const bool limitsDistance = options.distanceLimit != 0 && options.distanceFrom.isDefined();

    while (!open.empty()) {
        const int32_t currentIndex = open.pop();
        const CostNode current = known.nodes[currentIndex];
        const bool hasPrevious = current.previous >= 0;
        const Position& previous = hasPrevious ? known.nodes[current.previous].position : current.position;
        flood[current.position.toString()] = { static_cast<int>(current.cost), current.depth,
                                               hasPrevious ? Position::getDirectionFromPositions(previous, current.position) : -1,
                                               hasPrevious ? previous.toString() : std::string() };
        if (current.position == options.destination) {
            if (!options.margin)
                break;
            maxDistance = std::min(maxDistance, current.depth + 4);
        }
        if (current.depth >= maxDistance)
            continue;

        forEachNeighbour(current.position, [&](const Position& next, Bsq::Direction direction, bool diagonal) {
            int32_t index;
            if (const auto it = known.index.find(next); it != known.index.end()) {
                index = it->second;
                if (index == Closed)
                    return;
            } else {
                PositionState state;
                const bool aware = m_map.isAwareOfPosition(next);
                const Tile* tile = aware ? m_map.getTile(next).get() : nullptr;
                if (tile) {
                    state.seen = true;
                    state.floorChange = tile->hasFloorChange();
                    state.notWalkable = !tile->isWalkable(true);
                    state.notPathable = !tile->isPathable();
                    state.color = tile->getMinimapColor();
                    state.speed = tile->getGroundSpeed();
                } else if (aware || options.allowOnlyVisibleTiles) {
                    state.notWalkable = state.notPathable = true;
                    state.speed = 1000;
                } else {
                    state = fromMinimap(g_minimap.getTile(next));
                }
                const bool stairs = state.notPathable && state.color >= 210 && state.color <= 213;
                const bool isDestination = next == options.destination;
                const bool tooFar = limitsDistance && distanceBetween(next, options.distanceFrom) > static_cast<float>(options.distanceLimit);
                if ((!state.seen && !options.allowUnseen) || (stairs && !options.ignoreStairs && !isDestination)
                    || (state.notPathable && !options.ignoreNonPathable && !isDestination) || (state.notWalkable && !options.ignoreNonWalkable)
                    || tooFar) {
                    known.index.emplace(next, Closed);
                    return;
                }
                if (state.floorChange && !options.ignoreCreatures) {
                    known.index.emplace(next, Closed);
                    if (options.ignoreLastCreature)
                        flood[next.toString()] = { static_cast<int>(current.cost + 100), current.depth + 1, direction, current.position.toString() };
                    return;
                }
                index = known.add({ next, state.speed, Unreached, currentIndex, current.depth + 1, state.seen ? 0 : 1 });
            }
            CostNode& node = known.nodes[index];
            const float step = options.ignoreCost ? 1.0f : (diagonal ? diagonalFactor : 1.0f) * node.stepCost;
            const float candidate = current.cost + step;
            if (node.cost <= candidate)
                return;
            relaxThrough(node, current, currentIndex, candidate);
            open.push(index);
        });
    }
    return flood;
}
