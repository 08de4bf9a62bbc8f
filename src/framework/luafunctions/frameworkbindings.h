#pragma once

// The framework's Lua bindings, one registration function per table or class group.
namespace luafunctions
{
    // Every framework group below, in the order scripts expect them.
    void registerFramework();

    void registerGlobals();
    void registerPlatform();
    void registerApp();
    void registerCrypt();
    void registerClock();
    void registerConfigs();
    void registerLogger();
    void registerModules();
    void registerDispatcher();
    void registerResources();
    void registerStats();
    void registerConfig();
    void registerModule();
    void registerEvents();
    void registerGraphicalApp();
    void registerWindow();
    void registerOs();
    void registerUi();
    // Part of registerUi: the g_ui table.
    void registerUiManager();
    void registerUiWidgetProperties();
    void registerNet();
    void registerLogin();
    void registerHttp();
    void registerProxy();
    void registerSound();
    void registerFonts();
    void registerParticles();
    void registerDrawPools();
    void registerShaders();
    void registerHtml();
}
