#pragma once

#include <cstdint>

#include <absl/container/flat_hash_map.h>

#include "client/game/declarations.h"
#include <client/base/gridsize.h>
#include <client/base/light.h>
#include "mapawarerange.h"
#include <client/base/position.h>

// The client's model of the world around the player (g_map). Built empty:
// no tiles, creatures or texts, no centre and no aware area yet.
class Map
{
public:
    Map() = default;
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;

    // Null when no creature with that id is known.
    CreaturePtr getCreatureById(uint32_t id) const;

    // Kept for the scripts only; nothing in the map reads it.
    void setWidth(uint16_t width) { m_width = width; }
    void setHeight(uint16_t height) { m_height = height; }
    GridSize getSize() const { return { m_width, m_height }; }

    const Light& getLight() const { return m_light; }
    const Position& getCentralPosition() const { return m_centralPosition; }
    const MapAwareRange& getAwareRange() const { return m_awareRange; }

    void setFloatingEffect(bool enable) { m_floatingEffect = enable; }
    bool isDrawingFloatingEffects() const { return m_floatingEffect; }

private:
    absl::flat_hash_map<uint32_t, CreaturePtr> m_knownCreatures;
    uint16_t m_width = 0;
    uint16_t m_height = 0;
    Light m_light;
    Position m_centralPosition;
    MapAwareRange m_awareRange;
    bool m_floatingEffect = true;
};

extern Map g_map;
