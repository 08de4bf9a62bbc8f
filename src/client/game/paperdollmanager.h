#pragma once

#include <cstdint>

#include <absl/container/flat_hash_map.h>

#include "declarations.h"

// The paperdoll templates that scripts register (g_paperdolls), by id.
class PaperdollManager
{
public:
    // Nil, after the error log, when the id is taken.
    PaperdollPtr registerPaperdoll(uint16_t id, uint16_t thingId);
    // The registered paperdoll itself; its look is resolved on the first
    // call. Nil, after the error log, for an unknown id or a look that is
    // not a creature type.
    PaperdollPtr getById(uint16_t id);
    void remove(uint16_t id) { m_paperdolls.erase(id); }
    void clear() { m_paperdolls.clear(); }

private:
    absl::flat_hash_map<uint16_t, PaperdollPtr> m_paperdolls;
};

extern PaperdollManager g_paperdolls;
