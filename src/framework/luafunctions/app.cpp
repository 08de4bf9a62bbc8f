#include <framework/app/graphicalapplication.h>
#include <framework/luaengine/luabinder.h>
#include <framework/luaengine/luainterface.h>
#include <framework/luafunctions/frameworkbindings.h>

// g_app: names, build information, frame rates, drawing switches and screenshots.
void luafunctions::registerApp()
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
}
