#include <framework/core/graphicalapplication.h>
#include <framework/core/logger.h>
#include <framework/core/resourcemanager.h>
#include <framework/luaengine/luabinder.h>
#include <framework/luaengine/luainterface.h>
#include <framework/platform/platformwindow.h>

// The framework's Lua bindings: the g_app, g_logger, g_window and
// write-directory basics that the start-up scripts use.
void Application::registerLuaFunctions()
{
    using luabinder::make_callable_binding;
    using luabinder::make_singleton_binding;

    g_lua.registerSingletonClass("g_app");
    const auto bindApp = [](std::string_view name, const LuaCppFunction& function) { g_lua.bindClassMemberFunction("g_app", name, function); };
    bindApp("setName", make_singleton_binding(&Application::setName, static_cast<Application*>(&g_app)));
    bindApp("setCompactName", make_singleton_binding(&Application::setCompactName, static_cast<Application*>(&g_app)));
    bindApp("setOrganizationName", make_singleton_binding(&Application::setOrganizationName, static_cast<Application*>(&g_app)));
    bindApp("getName", make_singleton_binding(&Application::getName, static_cast<Application*>(&g_app)));
    bindApp("getCompactName", make_singleton_binding(&Application::getCompactName, static_cast<Application*>(&g_app)));
    bindApp("getOrganizationName", make_singleton_binding(&Application::getOrganizationName, static_cast<Application*>(&g_app)));
    bindApp("isRunning", make_singleton_binding(&Application::isRunning, static_cast<Application*>(&g_app)));
    bindApp("isStopping", make_singleton_binding(&Application::isStopping, static_cast<Application*>(&g_app)));
    bindApp("getStartupOptions", make_singleton_binding(&Application::getStartupOptions, static_cast<Application*>(&g_app)));
    bindApp("getVersion", make_singleton_binding(&Application::getVersion, static_cast<Application*>(&g_app)));
    bindApp("getBuildCommit", make_singleton_binding(&Application::getBuildCommit, static_cast<Application*>(&g_app)));
    bindApp("getBuildRevision", make_singleton_binding(&Application::getBuildRevision, static_cast<Application*>(&g_app)));
    bindApp("getBuildCompiler", make_singleton_binding(&Application::getBuildCompiler, static_cast<Application*>(&g_app)));
    bindApp("getBuildDate", make_singleton_binding(&Application::getBuildDate, static_cast<Application*>(&g_app)));
    bindApp("getBuildType", make_singleton_binding(&Application::getBuildType, static_cast<Application*>(&g_app)));
    bindApp("getBuildArch", make_singleton_binding(&Application::getBuildArch, static_cast<Application*>(&g_app)));
    bindApp("getOs", make_singleton_binding(&Application::getOs, static_cast<Application*>(&g_app)));
    // Virtual: the bound call reaches the windowed application's versions.
    bindApp("exit", make_callable_binding([] { g_app.exit(); }));
    bindApp("restart", make_callable_binding([] { g_app.restart(); }));

    bindApp("getFps", make_singleton_binding(&GraphicalApplication::getFps, &g_app));
    bindApp("getGraphicsFps", make_singleton_binding(&GraphicalApplication::getGraphicsFps, &g_app));
    bindApp("getProcessingFps", make_singleton_binding(&GraphicalApplication::getProcessingFps, &g_app));
    bindApp("getMaxFps", make_singleton_binding(&GraphicalApplication::getMaxFps, &g_app));
    bindApp("setMaxFps", make_singleton_binding(&GraphicalApplication::setMaxFps, &g_app));
    bindApp("getTargetFps", make_singleton_binding(&GraphicalApplication::getTargetFps, &g_app));
    bindApp("setTargetFps", make_singleton_binding(&GraphicalApplication::setTargetFps, &g_app));
    bindApp("resetTargetFps", make_singleton_binding(&GraphicalApplication::resetTargetFps, &g_app));
    bindApp("isOnInputEvent", make_singleton_binding(&GraphicalApplication::isOnInputEvent, &g_app));
    bindApp("optimize", make_singleton_binding(&GraphicalApplication::optimize, &g_app));
    bindApp("forceEffectOptimization", make_singleton_binding(&GraphicalApplication::forceEffectOptimization, &g_app));
    bindApp("setDrawEffectOnTop", make_singleton_binding(&GraphicalApplication::setDrawEffectOnTop, &g_app));
    bindApp("isDrawingTexts", make_singleton_binding(&GraphicalApplication::isDrawingTexts, &g_app));
    bindApp("setDrawTexts", make_singleton_binding(&GraphicalApplication::setDrawTexts, &g_app));
    bindApp("setCreatureInformationScale", make_singleton_binding(&GraphicalApplication::setCreatureInformationScale, &g_app));
    bindApp("setAnimatedTextScale", make_singleton_binding(&GraphicalApplication::setAnimatedTextScale, &g_app));
    bindApp("setStaticTextScale", make_singleton_binding(&GraphicalApplication::setStaticTextScale, &g_app));
    bindApp("setLoadingAsyncTexture", make_singleton_binding(&GraphicalApplication::setLoadingAsyncTexture, &g_app));
    bindApp("isEncrypted", make_singleton_binding(&GraphicalApplication::isEncrypted, &g_app));
    bindApp("isScaled", make_singleton_binding(&GraphicalApplication::isScaled, &g_app));
    bindApp("setHUDScale", make_singleton_binding(&GraphicalApplication::setHUDScale, &g_app));
    bindApp("doScreenshot", make_singleton_binding(&GraphicalApplication::doScreenshot, &g_app));
    bindApp("doMapScreenshot", make_singleton_binding(&GraphicalApplication::doMapScreenshot, &g_app));

    g_lua.registerSingletonClass("g_logger");
    const auto bindLogger = [](std::string_view name, const LuaCppFunction& function) { g_lua.bindClassMemberFunction("g_logger", name, function); };
    bindLogger("debug", make_callable_binding([](const std::string& text) { g_logger.debug(text); }));
    bindLogger("info", make_callable_binding([](const std::string& text) { g_logger.info(text); }));
    bindLogger("warning", make_callable_binding([](const std::string& text) { g_logger.warning(text); }));
    bindLogger("error", make_callable_binding([](const std::string& text) { g_logger.error(text); }));
    bindLogger("fatal", make_callable_binding([](const std::string& text) { g_logger.fatal(text); }));
    bindLogger("setLevel", make_callable_binding([](int level) {
        if (level >= Fw::LogTrace && level <= Fw::LogFatal)
            g_logger.setLevel(static_cast<Fw::LogLevel>(level));
    }));
    bindLogger("getLevel", make_callable_binding([] { return static_cast<int>(g_logger.getLevel()); }));

    // The window basics the start-up script needs to show itself.
    g_lua.registerSingletonClass("g_window");
    const auto bindWindow = [](std::string_view name, const LuaCppFunction& function) { g_lua.bindClassMemberFunction("g_window", name, function); };
    bindWindow("show", make_callable_binding([] { g_window.show(); }));
    bindWindow("hide", make_callable_binding([] { g_window.hide(); }));
    bindWindow("maximize", make_callable_binding([] { g_window.maximize(); }));
    bindWindow("setTitle", make_callable_binding([](const std::string& title) { g_window.setTitle(title); }));
    bindWindow("getWidth", make_callable_binding([] { return g_window.getWidth(); }));
    bindWindow("getHeight", make_callable_binding([] { return g_window.getHeight(); }));
    bindWindow("isVisible", make_callable_binding([] { return g_window.isVisible(); }));
    bindWindow("resize", make_callable_binding([](int width, int height) { g_window.resize(Size(width, height)); }));
    bindWindow("move", make_callable_binding([](int x, int y) { g_window.move(Point(x, y)); }));
    bindWindow("showMouse", make_callable_binding([] { g_window.showMouse(); }));
    bindWindow("hideMouse", make_callable_binding([] { g_window.hideMouse(); }));
    bindWindow("setClipboardText", make_callable_binding([](const std::string& text) { g_window.setClipboardText(text); }));
    bindWindow("getClipboardText", make_callable_binding([] { return g_window.getClipboardText(); }));

    g_lua.registerSingletonClass("g_resources");
    g_lua.bindClassMemberFunction("g_resources", "setupUserWriteDir", make_singleton_binding(&ResourceManager::setupUserWriteDir, &g_resources));
    g_lua.bindClassMemberFunction("g_resources", "getWriteDir", make_singleton_binding(&ResourceManager::getWriteDir, &g_resources));
    g_lua.bindClassMemberFunction("g_resources", "getWorkDir", make_singleton_binding(&ResourceManager::getWorkDir, &g_resources));
}
