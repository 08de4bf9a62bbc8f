#include <framework/graphics/fontmanager.h>
#include <framework/luaengine/luabinder.h>
#include <framework/luaengine/luainterface.h>
#include <framework/luafunctions/frameworkbindings.h>

// g_fonts: importing fonts by file and asking for them by name.
void luafunctions::registerFonts()
{
    using luabinder::make_singleton_binding;

    g_lua.registerSingletonClass("g_fonts");
    const auto bindFonts = [](std::string_view name, const LuaCppFunction& function) { g_lua.bindClassMemberFunction("g_fonts", name, function); };
    bindFonts("clearFonts", make_singleton_binding(&FontManager::clearFonts, &g_fonts));
    bindFonts("importFont", make_singleton_binding(&FontManager::importFont, &g_fonts));
    bindFonts("importFontWithSize", make_singleton_binding(&FontManager::importFontWithSize, &g_fonts));
    bindFonts("fontExists", make_singleton_binding(&FontManager::fontExists, &g_fonts));
}
