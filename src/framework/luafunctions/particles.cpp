#include <map>

#include <framework/graphics/particlemanager.h>
#include <framework/luaengine/luabinder.h>
#include <framework/luaengine/luatypetext.h>
#include <framework/luafunctions/bindinglisting.h>
#include <framework/luafunctions/frameworkbindings.h>

BRISQUEL_LUA_CLASS_TEXT(ParticleEffectType);

// g_particles: the effect types read from descriptor files.
[[gnu::cold]] void luafunctions::registerParticles()
{
    using luabinder::make_callable_binding;
    using luabinder::make_singleton_binding;

    declareSingleton("g_particles");
    const auto bind = [](std::string_view name, LuaCppFunction function) { bindSingleton("g_particles", name, std::move(function)); };
    bind("importParticle", make_singleton_binding(&ParticleManager::importParticle, &g_particles));
    // Scripts get a table from name to type.
    bind("getEffectsTypes", make_callable_binding([] {
             const auto& types = g_particles.getEffectsTypes();
             return std::map<std::string, ParticleEffectTypePtr>(types.begin(), types.end());
         }));
    bind("terminate", make_singleton_binding(&ParticleManager::terminate, &g_particles));
}

// The class ParticleEffectType.
[[gnu::cold]] void luafunctions::registerParticleClasses()
{
    using luabinder::make_callable_binding;
    using luabinder::make_member_binding;

    declareClass("ParticleEffectType", "LuaObject");
    bindStatic("ParticleEffectType", "create", make_callable_binding([] { return std::make_shared<ParticleEffectType>(); }));
    bindMember("ParticleEffectType", "getName", make_member_binding(&ParticleEffectType::getName));
    bindMember("ParticleEffectType", "getDescription", make_member_binding(&ParticleEffectType::getDescription));
}
