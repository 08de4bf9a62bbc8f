#include <array>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include <framework/core/eventdispatcher.h>
#include <framework/core/luavalueforms.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/graphics.h>
#include <framework/graphics/paintershaderprogram.h>
#include <framework/graphics/shadermanager.h>
#include <framework/graphics/texturemanager.h>
#include <framework/luaengine/luabinder.h>
#include <framework/luaengine/luatypetext.h>
#include <framework/luafunctions/bindinglisting.h>
#include <framework/luafunctions/frameworkbindings.h>

BRISQUEL_LUA_CLASS_TEXT(PainterShaderProgram);

namespace
{
    // One pool's frame counts by the pool's name, for scripts that measure
    // how often the picture changes.
    std::map<std::string, uint32_t> frameCounts(const std::string& pool)
    {
        static constexpr std::array<std::pair<std::string_view, DrawPoolType>, 5> Pools{ { { "map", DrawPoolType::MAP },
                                                                                           { "creatureInformation", DrawPoolType::CREATURE_INFORMATION },
                                                                                           { "light", DrawPoolType::LIGHT },
                                                                                           { "foregroundMap", DrawPoolType::FOREGROUND_MAP },
                                                                                           { "foreground", DrawPoolType::FOREGROUND } } };
        for (const auto& [name, type] : Pools) {
            if (name == pool) {
                const DrawPoolManager::FrameCounts counts = g_atlas.getFrameCounts(type);
                return { { "prepared", counts.prepared }, { "handedOver", counts.handedOver }, { "drawn", counts.drawn } };
            }
        }
        throw std::invalid_argument(fmt::format("'{}' is no draw pool", pool));
    }
}

// g_graphics (the device's texts and viewport), g_atlas (the draw pools' atlas
// statistics) and g_textures (the texture cache).
[[gnu::cold]] void luafunctions::registerGraphics()
{
    using luabinder::make_singleton_binding;

    declareSingleton("g_graphics");
    const auto bindGraphics = [](std::string_view name, LuaCppFunction function) { bindSingleton("g_graphics", name, std::move(function)); };
    bindGraphics("getViewportSize", make_singleton_binding(&Graphics::getViewportSize, &g_graphics));
    bindGraphics("getVendor", make_singleton_binding(&Graphics::getVendor, &g_graphics));
    bindGraphics("getRenderer", make_singleton_binding(&Graphics::getRenderer, &g_graphics));
    bindGraphics("getVersion", make_singleton_binding(&Graphics::getVersion, &g_graphics));

    declareSingleton("g_atlas");
    bindSingleton("g_atlas", "getStats", make_singleton_binding(&DrawPoolManager::getStats, &g_atlas));
    bindSingleton("g_atlas", "getFrameCounts", luabinder::make_callable_binding([](const std::string& pool) { return frameCounts(pool); }));

    declareSingleton("g_textures");
    const auto bindTextures = [](std::string_view name, LuaCppFunction function) { bindSingleton("g_textures", name, std::move(function)); };
    bindTextures("preload", make_singleton_binding(&TextureManager::preload, &g_textures));
    bindTextures("clearCache", make_singleton_binding(&TextureManager::clearCache, &g_textures));
    bindTextures("liveReload", make_singleton_binding(&TextureManager::liveReload, &g_textures));
}

// g_shaders: shader programs created by name; their GL work runs on the main thread.
[[gnu::cold]] void luafunctions::registerShaders()
{
    using luabinder::make_callable_binding;
    using luabinder::make_singleton_binding;

    declareSingleton("g_shaders");
    const auto bind = [](std::string_view name, LuaCppFunction function) { bindSingleton("g_shaders", name, std::move(function)); };
    bind("createShader", make_singleton_binding(&ShaderManager::createShader, &g_shaders));
    bind("createFragmentShader", make_singleton_binding(&ShaderManager::createFragmentShader, &g_shaders));
    bind("createFragmentShaderFromCode", make_singleton_binding(&ShaderManager::createFragmentShaderFromCode, &g_shaders));
    bind("setupMapShader", make_singleton_binding(&ShaderManager::setupMapShader, &g_shaders));
    bind("setupTextShader", make_singleton_binding(&ShaderManager::setupTextShader, &g_shaders));
    bind("setupItemShader", make_singleton_binding(&ShaderManager::setupItemShader, &g_shaders));
    bind("setupOutfitShader", make_singleton_binding(&ShaderManager::setupOutfitShader, &g_shaders));
    bind("setupMountShader", make_singleton_binding(&ShaderManager::setupMountShader, &g_shaders));
    bind("addMultiTexture", make_singleton_binding(&ShaderManager::addMultiTexture, &g_shaders));
    bind("setScreenShader", make_singleton_binding(&ShaderManager::setScreenShader, &g_shaders));
    bind("getShader", make_singleton_binding(&ShaderManager::getShader, &g_shaders));
    bind("clear", make_callable_binding([] { g_graphicsDispatcher.addEvent([] { g_shaders.clear(); }); }));
}

// ShaderProgram has a class table and nothing else; the painter's programs
// derive from it, so scripts see them as shader programs too.
[[gnu::cold]] void luafunctions::registerShaderClasses()
{
    using luabinder::make_callable_binding;

    declareClass("ShaderProgram", "LuaObject");
    declareClass("PainterShaderProgram", "ShaderProgram");
    // The program's textures are read while it draws: they change on the main thread.
    bindMember("PainterShaderProgram", "addMultiTexture", make_callable_binding([](const PainterShaderProgramPtr& program, const std::string& file) {
                   if (!program) {
                       g_logger.warning(luabinder::nilObjectWarning);
                       return;
                   }
                   g_graphicsDispatcher.addEvent([program, file] { program->addMultiTexture(file); });
               }));
}
