#include <framework/app/graphicalapplication.h>
#include <framework/luaengine/luabinder.h>
#include <framework/luaengine/luainterface.h>
#include <framework/luafunctions/bindinglisting.h>
#include <framework/luafunctions/frameworkbindings.h>

// g_app: names, build information, exit and restart.
[[gnu::cold]] void luafunctions::registerApp()
{
    using luabinder::make_callable_binding;
    using luabinder::make_singleton_binding;

    Application* const app = &g_app;
    declareSingleton("g_app");
    const auto bind = [](std::string_view name, LuaCppFunction function) { bindSingleton("g_app", name, std::move(function)); };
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
[[gnu::cold]] void luafunctions::registerGraphicalApp()
{
    using luabinder::make_singleton_binding;

    GraphicalApplication* const app = &g_app;
    const auto bind = [](std::string_view name, LuaCppFunction function) { bindSingleton("g_app", name, std::move(function)); };
    bind("isOnInputEvent", make_singleton_binding(&GraphicalApplication::isOnInputEvent, app));
    bind("optimize", make_singleton_binding(&GraphicalApplication::optimize, app));
    bind("forceEffectOptimization", make_singleton_binding(&GraphicalApplication::forceEffectOptimization, app));
    bind("setDrawEffectOnTop", make_singleton_binding(&GraphicalApplication::setDrawEffectOnTop, app));
    bind("getFps", make_singleton_binding(&GraphicalApplication::getFps, app));
    bind("getGraphicsFps", make_singleton_binding(&GraphicalApplication::getGraphicsFps, app));
    bind("getProcessingFps", make_singleton_binding(&GraphicalApplication::getProcessingFps, app));
    // The limits are 16-bit values and reach scripts whole.
    bind("getMaxFps", make_singleton_binding(&GraphicalApplication::getMaxFps, app));
    bind("setMaxFps", make_singleton_binding(&GraphicalApplication::setMaxFps, app));
    bind("getTargetFps", make_singleton_binding(&GraphicalApplication::getTargetFps, app));
    bind("setTargetFps", make_singleton_binding(&GraphicalApplication::setTargetFps, app));
    bind("resetTargetFps", make_singleton_binding(&GraphicalApplication::resetTargetFps, app));
    bind("isDrawingTexts", make_singleton_binding(&GraphicalApplication::isDrawingTexts, app));
    bind("setDrawTexts", make_singleton_binding(&GraphicalApplication::setDrawTexts, app));
    bind("setLoadingAsyncTexture", make_singleton_binding(&GraphicalApplication::setLoadingAsyncTexture, app));
    bind("isEncrypted", make_singleton_binding(&GraphicalApplication::isEncrypted, app));
    bind("isScaled", make_singleton_binding(&GraphicalApplication::isScaled, app));
    bind("setHUDScale", make_singleton_binding(&GraphicalApplication::setHUDScale, app));
    bind("setCreatureInformationScale", make_singleton_binding(&GraphicalApplication::setCreatureInformationScale, app));
    bind("setAnimatedTextScale", make_singleton_binding(&GraphicalApplication::setAnimatedTextScale, app));
    bind("setStaticTextScale", make_singleton_binding(&GraphicalApplication::setStaticTextScale, app));
    bind("doScreenshot", make_singleton_binding(&GraphicalApplication::doScreenshot, app));
    bind("doMapScreenshot", make_singleton_binding(&GraphicalApplication::doMapScreenshot, app));
}
