#pragma once

#include <vector>

#include "modeltestsupport.h"

// Stands in for the map: records what the model asks it to remove, and
// answers a central position the test chooses. Installed while it lives.
class MapRecorder : public ModelMap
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
    Position getCentralPosition() override { return centre; }

    uint16_t getGroundSpeed(const TilePtr&) override { return 100; }
    uint8_t getDrawElevation(const TilePtr&) override { return 0; }
    void addWalkingCreature(const TilePtr&, const CreaturePtr&) override {}
    void removeWalkingCreature(const TilePtr&, const CreaturePtr&) override {}
    bool canShoot(const TilePtr&, int) override { return false; }
    void updateSelectedThing(const TilePtr&) override {}

private:
    MapInterface* m_previous;
};
