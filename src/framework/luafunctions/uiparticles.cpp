#include <framework/core/luavalueforms.h>
#include <framework/luaengine/luabinder.h>
#include <framework/luaengine/luainterface.h>
#include <framework/luaengine/luatypetext.h>
#include <framework/luafunctions/bindinglisting.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/stdext/logger.h>
#include <framework/ui/uiluavalues.h>
#include <framework/ui/uiparticles.h>

BRISQUEL_LUA_CLASS_TEXT(UIParticles);

// The particle widget.
[[gnu::cold]] void luafunctions::registerUiParticles()
{
    using luabinder::make_callable_binding;
    using luabinder::make_member_binding;

    declareClass("UIParticles", "UIWidget");
    bindStatic("UIParticles", "create", make_callable_binding([] { return std::make_shared<UIParticles>(); }));
    bindMember("UIParticles", "addEffect", make_member_binding(&UIParticles::addEffect));
    bindMember("UIParticles", "setEffect", make_member_binding(&UIParticles::setEffect));
    bindMember("UIParticles", "clearEffects", make_member_binding(&UIParticles::clearEffects));

    // Beyond the catalogue: how many effects the widget runs.
    bindMember("UIParticles", "getEffectCount", make_callable_binding([](const std::shared_ptr<UIParticles>& widget) {
                   if (!widget) {
                       g_logger.warning(luabinder::nilObjectWarning);
                       return 0;
                   }
                   return static_cast<int>(widget->getEffects().size());
               }));
}
