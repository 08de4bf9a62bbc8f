#include <framework/core/eventdispatcher.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/paintershaderprogram.h>
#include <framework/graphics/shadermanager.h>
#include <framework/luaengine/luabinder.h>
#include <framework/luafunctions/bindinglisting.h>
#include <framework/luafunctions/frameworkbindings.h>

// g_atlas: the draw pools' atlas statistics.
void luafunctions::registerDrawPools()
{
    using luabinder::make_callable_binding;

    declareSingleton("g_atlas");
    bindSingleton("g_atlas", "getStats", make_callable_binding([] { return g_atlas.getStats(); }));
}

// g_shaders: shader programs created by name; their GL work runs on the main thread.
void luafunctions::registerShaders()
{
    using luabinder::make_callable_binding;

    declareClass("ShaderProgram", "LuaObject");
    declareClass("PainterShaderProgram", "ShaderProgram");

    declareSingleton("g_shaders");
    const auto bind = [](std::string_view name, const LuaCppFunction& function) { bindSingleton("g_shaders", name, function); };
    bind("createShader", make_callable_binding([](const std::string& name, bool useFramebuffer) { g_shaders.createShader(name, useFramebuffer); }));
    bind("createFragmentShader", make_callable_binding([](const std::string& name, const std::string& file, bool useFramebuffer) {
             g_shaders.createFragmentShader(name, file, useFramebuffer);
         }));
    bind("createFragmentShaderFromCode", make_callable_binding([](const std::string& name, const std::string& code, bool useFramebuffer) {
             g_shaders.createFragmentShaderFromCode(name, code, useFramebuffer);
         }));
    bind("setupMapShader", make_callable_binding([](const std::string& name) { g_shaders.setupMapShader(name); }));
    bind("setupTextShader", make_callable_binding([](const std::string& name) { g_shaders.setupTextShader(name); }));
    bind("setupItemShader", make_callable_binding([](const std::string& name) { g_shaders.setupItemShader(name); }));
    bind("setupOutfitShader", make_callable_binding([](const std::string& name) { g_shaders.setupOutfitShader(name); }));
    bind("setupMountShader", make_callable_binding([](const std::string& name) { g_shaders.setupMountShader(name); }));
    bind("addMultiTexture", make_callable_binding([](const std::string& name, const std::string& file) { g_shaders.addMultiTexture(name, file); }));
    bind("setScreenShader", make_callable_binding([](const std::string& name) { g_shaders.setScreenShader(name); }));
    bind("getShader", make_callable_binding([](const std::string& name) { return g_shaders.getShader(name); }));
    bind("clear", make_callable_binding([] { g_graphicsDispatcher.addEvent([] { g_shaders.clear(); }); }));
}
