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
    // How often the model had the minimap take the tile a description holds back.
    int minimapTellings = 0;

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
    void tellMinimapOfDescribedTile() override { ++minimapTellings; }

private:
    MapInterface* m_previous;
};
