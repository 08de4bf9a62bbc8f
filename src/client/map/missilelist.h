#pragma once

#include <cstdint>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include <client/game/declarations.h>

// The missiles of one floor in the order they were added. Each is removed by
// its own event when its flight ends, so a removal must not cost a pass over
// the others: a removed missile leaves an empty place, and the list closes
// up once half its places are empty, each survivor moving once for every
// missile removed before.
class MissileList
{
public:
    // Adding one that is in the list already keeps its place.
    void add(const MissilePtr& missile);
    // False when that very object is not in the list.
    bool erase(const MissilePtr& missile);
    void clear();

    // In order, with empty places where missiles were removed.
    const std::vector<MissilePtr>& places() const { return m_places; }
    size_t size() const { return m_slots.size(); }
    bool empty() const { return m_slots.empty(); }
    // The places visited by removals and closing up, all told: the work of the list.
    uint64_t getVisits() const { return m_visits; }

private:
    void closeUp();

    std::vector<MissilePtr> m_places;
    absl::flat_hash_map<const Missile*, uint32_t> m_slots;
    uint64_t m_visits = 0;
};
