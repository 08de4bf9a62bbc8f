#pragma once

#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "maprecorder.h"

// The map as the creature tests need it: tiles with a ground speed and an
// elevation that remember their walking creatures, and the ambient light;
// the rest as the recorder answers it. The model never looks inside a tile,
// so a tile here is a handle to a record of the test's own.
class TileMap : public MapRecorder
{
public:
    struct TestTile
    {
        Position position;
        uint16_t groundSpeed = 100;
        uint8_t elevation = 0;
        std::vector<CreaturePtr> walkingCreatures;
        bool walkable = true;
    };

    TestTile& addTile(const Position& position, uint16_t groundSpeed = 100, uint8_t elevation = 0)
    {
        auto tile = std::make_shared<TestTile>(TestTile{ position, groundSpeed, elevation, {} });
        m_tiles[key(position)] = tile;
        return *tile;
    }
    TestTile* fake(const TilePtr& tile) const { return reinterpret_cast<TestTile*>(tile.get()); }
    TilePtr handle(const Position& position) const
    {
        const auto it = m_tiles.find(key(position));
        return it == m_tiles.end() ? nullptr : TilePtr(it->second, reinterpret_cast<Tile*>(it->second.get()));
    }

    TilePtr getTile(const Position& position) override { return handle(position); }
    TilePtr getOrCreateTile(const Position& position) override
    {
        if (!handle(position))
            addTile(position);
        return handle(position);
    }
    Light getLight() override { return ambient; }

    uint16_t getGroundSpeed(const TilePtr& tile) override { return fake(tile)->groundSpeed; }
    uint8_t getDrawElevation(const TilePtr& tile) override { return fake(tile)->elevation; }
    void addWalkingCreature(const TilePtr& tile, const CreaturePtr& creature) override { fake(tile)->walkingCreatures.push_back(creature); }
    void removeWalkingCreature(const TilePtr& tile, const CreaturePtr& creature) override { std::erase(fake(tile)->walkingCreatures, creature); }

    bool isWalkable(const TilePtr& tile, bool) override { return tile && fake(tile)->walkable; }
    std::vector<CreaturePtr> getWalkingCreatures(const TilePtr& tile) override { return fake(tile)->walkingCreatures; }
    // Path searches wait here until the test answers them.
    void findPathAsync(const Position& from, const Position& to, std::function<void(const PathFindResultPtr&)> callback) override
    {
        searches.push_back({ from, to, std::move(callback) });
    }

    struct Search
    {
        Position from;
        Position to;
        std::function<void(const PathFindResultPtr&)> callback;
    };
    std::vector<Search> searches;
    Light ambient{ 255, 215 };

private:
    static std::tuple<int32_t, int32_t, uint8_t> key(const Position& p) { return { p.x, p.y, p.z }; }

    std::map<std::tuple<int32_t, int32_t, uint8_t>, std::shared_ptr<TestTile>> m_tiles;
};
