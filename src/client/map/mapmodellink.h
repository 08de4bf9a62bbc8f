#pragma once

#include <client/game/mapinterface.h>

class Map;

// The map as the model reaches it through g_mapInterface: each call goes
// to the map it was made for.
class MapModelLink : public MapInterface
{
public:
    explicit MapModelLink(Map& map) : m_map(map) {}

    TilePtr getTile(const Position& position) override;
    TilePtr getOrCreateTile(const Position& position) override;
    bool removeThing(const ThingPtr& thing) override;
    bool removeStaticText(const StaticTextPtr& text) override;
    bool removeAnimatedText(const AnimatedTextPtr& text) override;
    void addAnimatedText(const AnimatedTextPtr& text, const Position& position) override;
    Position getCentralPosition() override;
    void findPathAsync(const Position& from, const Position& to, std::function<void(const PathFindResultPtr&)> callback) override;
    bool isWidgetAttached(const UIWidgetPtr& widget) override;
    void addAttachedWidgetToObject(const UIWidgetPtr& widget, const std::shared_ptr<LuaObject>& owner) override;
    bool removeAttachedWidgetFromObject(const UIWidgetPtr& widget) override;
    void tellMinimapOfDescribedTile() override;
    void onThingTypeChanged(const Position& position) override;
    void requestViewsRefresh() override;
    void resetAwareRange() override;
    void cleanSession() override;
    Light getLight() override;
    uint8_t getAwareRangeLeft() override;
    uint8_t getAwareRangeTop() override;
    uint32_t getTileFlags(const Position& position) override;
    uint16_t getGroundSpeed(const TilePtr& tile) override;
    uint8_t getDrawElevation(const TilePtr& tile) override;
    void addWalkingCreature(const TilePtr& tile, const CreaturePtr& creature) override;
    void removeWalkingCreature(const TilePtr& tile, const CreaturePtr& creature) override;
    bool canShoot(const TilePtr& tile, int distance) override;
    void updateSelectedThing(const TilePtr& tile) override;
    bool isWalkable(const TilePtr& tile, bool ignoreCreatures) override;
    std::vector<CreaturePtr> getWalkingCreatures(const TilePtr& tile) override;

private:
    Map& m_map;
};
