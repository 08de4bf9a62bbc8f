#pragma once

#include <cstdint>
#include <string>

#include <absl/container/flat_hash_map.h>

#include <client/things/thingattr.h>

#include "declarations.h"

// The scripts' attached-effect templates by id (g_attachedEffects); scripts
// attach copies of them.
class AttachedEffectManager
{
public:
    // Nil, after an error, for an id already taken.
    AttachedEffectPtr registerByThing(uint16_t id, const std::string& name, uint16_t thingId, ThingCategory category);
    // Nil, after an error, for an id already taken or an image that does not exist.
    AttachedEffectPtr registerByImage(uint16_t id, const std::string& name, const std::string& path, bool smooth);
    // A new copy of the template; nil, after an error, for an unknown id or thing.
    AttachedEffectPtr getById(uint16_t id);
    // As getById, but an id that is not registered is no error: the server's
    // effect messages name effects the scripts may not have registered.
    AttachedEffectPtr findById(uint16_t id);
    void remove(uint16_t id) { m_effects.erase(id); }
    void clear() { m_effects.clear(); }

private:
    absl::flat_hash_map<uint16_t, AttachedEffectPtr> m_effects;
};

extern AttachedEffectManager g_attachedEffects;
