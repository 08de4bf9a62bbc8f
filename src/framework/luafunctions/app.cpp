#include <framework/app/graphicalapplication.h>
#include <framework/luaengine/luabinder.h>
#include <framework/luaengine/luainterface.h>
#include <framework/luafunctions/bindinglisting.h>
#include <framework/luafunctions/frameworkbindings.h>

// g_app: names, build information, exit and restart.
void luafunctions::registerApp()
{
    using luabinder::make_callable_binding;
    using luabinder::make_singleton_binding;

    Application* const app = &g_app;
    declareSingleton("g_app");
    const auto bind = [](std::string_view name, const LuaCppFunction& function) { bindSingleton("g_app", name, function); };
    bind("setName", make_singleton_binding(&Application::setName, app));
    bind("setCompactName", make_singleton_binding(&Application::setCompactName, app));
    bind("setOrganizationName", make_singleton_binding(&Application::setOrganizationName, app));
    bind("isRunning", make_singleton_binding(&Application::isRunning, app));
    bind("isStopping", make_singleton_binding(&Application::isStopping, app));
    bind("getName", make_singleton_binding(&Application::getName, app));
    bind("getCompactName", make_singleton_binding(&Application::getCompactName, app));
    bind("getVersion", make_singleton_binding(&Application::getVersion, app));
    bind("getBuildCompiler", make_singleton_binding(&Application::getBuildCompiler, app));
    bind("getBuildDate", make_singleton_binding(&Application::getBuildDate, app));
    bind("getBuildRevision", make_singleton_binding(&Application::getBuildRevision, app));
    bind("getBuildCommit", make_singleton_binding(&Application::getBuildCommit, app));
    bind("getBuildType", make_singleton_binding(&Application::getBuildType, app));
    bind("getBuildArch", make_singleton_binding(&Application::getBuildArch, app));
    bind("getOs", make_singleton_binding(&Application::getOs, app));
    bind("getStartupOptions", make_singleton_binding(&Application::getStartupOptions, app));
    // Virtual: the bound call reaches the windowed application's versions.
    bind("exit", make_callable_binding([] { g_app.exit(); }));
    bind("restart", make_callable_binding([] { g_app.restart(); }));
    // Not in the catalogue, kept for the scripts that already call it.
    bind("getOrganizationName", make_singleton_binding(&Application::getOrganizationName, app));
}

// The windowed application's part of g_app: frame rates, drawing switches and screenshots.
void luafunctions::registerGraphicalApp()
{
    using luabinder::make_singleton_binding;

    const auto bindApp = [](std::string_view name, const LuaCppFunction& function) { g_lua.bindClassMemberFunction("g_app", name, function); };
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
}
