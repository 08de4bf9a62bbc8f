#pragma once

#include <cstdint>
#include <vector>

#include <client/base/gamefeatures.h>
#include <client/things/thingtype.h>

// What an item of one type brings to a tile: its stack priority and its bits
// of the tile's flag word. Worked out at a type's first use and kept while
// neither the thing types nor the game's versions and features change (both
// revisions stay), so that adding an item tests no attribute of its type.
// Logic thread only.
class ItemTileTraits
{
public:
    struct Traits
    {
        // Every bit an item of the type sets but TileElevationStacked, which
        // depends on the things already there.
        uint32_t flags = 0;
        uint8_t priority = 5;
        bool elevated = false;
        // One sprite pattern on each axis: an item of the type has patterns 0 wherever it lies.
        bool onePattern = true;
    };

    // Inline: asked for every thing of every tile a map description fills.
    const Traits& of(const ThingType& type)
    {
        refresh();
        return find(type);
    }
    // No revision moved since the table last forgot its types.
    bool isCurrent() const { return m_typesRevision == ThingType::getRevision() && m_featuresRevision == g_gameFeatures.getRevision(); }
    // Forgets every type when a revision moved; `find` answers for now after it.
    void refresh()
    {
        if (!isCurrent()) [[unlikely]]
            forget();
    }
    // As `of`, in a run of lookups after `refresh`, while no type or feature changes.
    const Traits& find(const ThingType& type)
    {
        if (const Traits* traits = findLearnt(type)) [[likely]]
            return *traits;
        return learn(type);
    }
    // As `find` for a type learnt already, else null; nothing is learnt.
    const Traits* findLearnt(const ThingType& type) const
    {
        const uint16_t id = type.getId();
        return id < m_entries.size() && m_entries[id].type == &type ? &m_entries[id].traits : nullptr;
    }

    // What `of` answers, worked out from the type and the features of now.
    static Traits workOut(const ThingType& type);
    // Moves on each time the table forgets its types: what was learnt from it
    // before (such as the priorities a tile keeps) is then out of date.
    uint32_t getGeneration() const { return m_generation; }

private:
    struct Entry
    {
        const ThingType* type = nullptr;
        Traits traits;
    };

    void forget();
    const Traits& learn(const ThingType& type);

    // By the type's id; the type's address tells an entry of another category apart.
    std::vector<Entry> m_entries;
    uint32_t m_typesRevision = 0;
    uint32_t m_featuresRevision = 0;
    uint32_t m_generation = 0;
};
