#include <framework/core/luavalueforms.h>
#include <framework/luaengine/luabinder.h>
#include <framework/luaengine/luainterface.h>
#include <framework/luaengine/luatypetext.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/ui/uiluavalues.h>
#include <framework/ui/uiparticles.h>

BRISQUEL_LUA_CLASS_TEXT(UIParticles);

// The particle widget.
void luafunctions::registerUiParticles()
{
    using luabinder::make_callable_binding;
    using luabinder::make_member_binding;

    g_lua.registerClass<UIParticles, UIWidget>();
    g_lua.registerClassStatic<UIParticles>("create", make_callable_binding([] { return std::make_shared<UIParticles>(); }));
    g_lua.registerClassMethod<UIParticles>("addEffect", make_member_binding(&UIParticles::addEffect));
    g_lua.registerClassMethod<UIParticles>("setEffect", make_member_binding(&UIParticles::setEffect));
    g_lua.registerClassMethod<UIParticles>("clearEffects", make_member_binding(&UIParticles::clearEffects));
    g_lua.registerClassMethod<UIParticles>("getEffectCount",
                                           make_callable_binding([](const std::shared_ptr<UIParticles>& widget) {
                                               return widget ? static_cast<int>(widget->getEffects().size()) : 0;
                                           }));
}
