#include "map.h"

#include <client/map/initorder.h>

Map g_map BRISQUEL_INIT_ORDER(InitOrder::Map);

CreaturePtr Map::getCreatureById(uint32_t id) const
{
    const auto it = m_knownCreatures.find(id);
    return it != m_knownCreatures.end() ? it->second : nullptr;
}
