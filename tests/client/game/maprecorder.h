#pragma once

#include <vector>

#include <client/game/mapinterface.h>

// Stands in for the map: records what the model asks it to remove, and
// answers a central position the test chooses. Installed while it lives.
class MapRecorder : public MapInterface
{
public:
    MapRecorder() : m_previous(g_mapInterface) { g_mapInterface = this; }
    ~MapRecorder() override { g_mapInterface = m_previous; }
    MapRecorder(const MapRecorder&) = delete;
    MapRecorder& operator=(const MapRecorder&) = delete;

    std::vector<ThingPtr> removedThings;
    std::vector<StaticTextPtr> removedStaticTexts;
    std::vector<AnimatedTextPtr> removedAnimatedTexts;
    Position centre{ 100, 100, 7 };

    TilePtr getTile(const Position&) override { return nullptr; }
    TilePtr getOrCreateTile(const Position&) override { return nullptr; }
    bool removeThing(const ThingPtr& thing) override
    {
        removedThings.push_back(thing);
        return true;
    }
    bool removeStaticText(const StaticTextPtr& text) override
    {
        removedStaticTexts.push_back(text);
        return true;
    }
    bool removeAnimatedText(const AnimatedTextPtr& text) override
    {
        removedAnimatedTexts.push_back(text);
        return true;
    }
    void addAnimatedText(const AnimatedTextPtr&, const Position&) override {}
    Position getCentralPosition() override { return centre; }
    void findPathAsync(const Position&, const Position&, std::function<void(const PathFindResultPtr&)>) override {}
    bool isWidgetAttached(const UIWidgetPtr&) override { return false; }
    void addAttachedWidgetToObject(const UIWidgetPtr&, const std::shared_ptr<LuaObject>&) override {}
    bool removeAttachedWidgetFromObject(const UIWidgetPtr&) override { return false; }
    void notifyTileUpdate(const Position&, const ThingPtr&, uint8_t) override {}
    void requestViewsRefresh() override {}
    void resetAwareRange() override {}
    void cleanSession() override {}
    Light getLight() override { return {}; }
    uint8_t getAwareRangeLeft() override { return 0; }
    uint8_t getAwareRangeTop() override { return 0; }
    uint32_t getTileFlags(const Position&) override { return 0; }

    uint16_t getGroundSpeed(const TilePtr&) override { return 100; }
    uint8_t getDrawElevation(const TilePtr&) override { return 0; }
    void addWalkingCreature(const TilePtr&, const CreaturePtr&) override {}
    void removeWalkingCreature(const TilePtr&, const CreaturePtr&) override {}
    bool canShoot(const TilePtr&, int) override { return false; }
    void updateSelectedThing(const TilePtr&) override {}

private:
    MapInterface* m_previous;
};
