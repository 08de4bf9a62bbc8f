#include <framework/graphics/fontmanager.h>
#include <framework/luaengine/luabinder.h>
#include <framework/luafunctions/bindinglisting.h>
#include <framework/luafunctions/frameworkbindings.h>

// g_fonts: importing fonts by file and asking for them by name.
[[gnu::cold]] void luafunctions::registerFonts()
{
    using luabinder::make_singleton_binding;

    declareSingleton("g_fonts");
    const auto bind = [](std::string_view name, LuaCppFunction function) { bindSingleton("g_fonts", name, std::move(function)); };
    bind("clearFonts", make_singleton_binding(&FontManager::clearFonts, &g_fonts));
    bind("importFont", make_singleton_binding(&FontManager::importFont, &g_fonts));
    bind("importFontWithSize", make_singleton_binding(&FontManager::importFontWithSize, &g_fonts));
    bind("fontExists", make_singleton_binding(&FontManager::fontExists, &g_fonts));
}
