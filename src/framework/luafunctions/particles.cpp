#include <map>

#include <framework/graphics/particlemanager.h>
#include <framework/luaengine/luabinder.h>
#include <framework/luaengine/luainterface.h>
#include <framework/luaengine/luatypetext.h>
#include <framework/luafunctions/frameworkbindings.h>

BRISQUEL_LUA_CLASS_TEXT(ParticleEffectType);

// g_particles and the class ParticleEffectType.
void luafunctions::registerParticles()
{
    using luabinder::make_callable_binding;
    using luabinder::make_member_binding;
    using luabinder::make_singleton_binding;

    g_lua.registerSingletonClass("g_particles");
    const auto bindParticles = [](std::string_view name, const LuaCppFunction& function) {
        g_lua.bindClassMemberFunction("g_particles", name, function);
    };
    bindParticles("importParticle", make_singleton_binding(&ParticleManager::importParticle, &g_particles));
    bindParticles("terminate", make_singleton_binding(&ParticleManager::terminate, &g_particles));
    // Scripts get a table from name to type.
    bindParticles("getEffectsTypes", make_callable_binding([] {
        const auto& types = g_particles.getEffectsTypes();
        return std::map<std::string, ParticleEffectTypePtr>(types.begin(), types.end());
    }));

    g_lua.registerClass<ParticleEffectType>();
    g_lua.registerClassStatic<ParticleEffectType>("create", make_callable_binding([] { return std::make_shared<ParticleEffectType>(); }));
    g_lua.registerClassMethod<ParticleEffectType>("getName", make_member_binding(&ParticleEffectType::getName));
    g_lua.registerClassMethod<ParticleEffectType>("getDescription", make_member_binding(&ParticleEffectType::getDescription));
}
