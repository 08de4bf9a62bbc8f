#pragma once

#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include <client/game/mapinterface.h>

// The map as a test needs it: tiles with a ground speed and an elevation
// that remember their walking creatures, and counters of the calls the model
// makes. Installed as g_mapInterface while it lives. The model never looks
// inside a tile, so a tile here is a handle to a record of the test's own.
class TileMap : public MapInterface
{
public:
    struct TestTile
    {
        Position position;
        uint16_t groundSpeed = 100;
        uint8_t elevation = 0;
        std::vector<CreaturePtr> walkingCreatures;
    };

    TileMap() : m_saved(g_mapInterface) { g_mapInterface = this; }
    ~TileMap() override { g_mapInterface = m_saved; }
    TileMap(const TileMap&) = delete;
    TileMap& operator=(const TileMap&) = delete;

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
    bool removeThing(const ThingPtr&) override { return false; }
    bool removeStaticText(const StaticTextPtr&) override { return false; }
    bool removeAnimatedText(const AnimatedTextPtr&) override { return false; }
    void addAnimatedText(const AnimatedTextPtr&, const Position&) override {}
    Position getCentralPosition() override { return {}; }
    void findPathAsync(const Position&, const Position&, std::function<void(const PathFindResultPtr&)>) override {}
    bool isWidgetAttached(const UIWidgetPtr&) override { return false; }
    void addAttachedWidgetToObject(const UIWidgetPtr&, const std::shared_ptr<LuaObject>&) override {}
    bool removeAttachedWidgetFromObject(const UIWidgetPtr&) override { return false; }
    void notifyTileUpdate(const Position&, const ThingPtr&, uint8_t) override { ++tileUpdates; }
    void requestViewsRefresh() override { ++refreshes; }
    void resetAwareRange() override {}
    void cleanSession() override {}
    Light getLight() override { return ambient; }
    uint8_t getAwareRangeLeft() override { return 8; }
    uint8_t getAwareRangeTop() override { return 6; }
    uint32_t getTileFlags(const Position&) override { return 0; }

    uint16_t getGroundSpeed(const TilePtr& tile) override { return fake(tile)->groundSpeed; }
    uint8_t getDrawElevation(const TilePtr& tile) override { return fake(tile)->elevation; }
    void addWalkingCreature(const TilePtr& tile, const CreaturePtr& creature) override { fake(tile)->walkingCreatures.push_back(creature); }
    void removeWalkingCreature(const TilePtr& tile, const CreaturePtr& creature) override { std::erase(fake(tile)->walkingCreatures, creature); }
    bool canShoot(const TilePtr&, int distance) override { return distance <= 7; }
    void updateSelectedThing(const TilePtr&) override { ++selectionUpdates; }

    int tileUpdates = 0;
    int refreshes = 0;
    int selectionUpdates = 0;
    Light ambient{ 255, 215 };

private:
    static std::tuple<int32_t, int32_t, uint8_t> key(const Position& p) { return { p.x, p.y, p.z }; }

    MapInterface* m_saved;
    std::map<std::tuple<int32_t, int32_t, uint8_t>, std::shared_ptr<TestTile>> m_tiles;
};
