#include <framework/luafunctions/frameworkbindings.h>

[[gnu::cold]] void luafunctions::registerFramework()
{
    registerGlobals();
    registerPlatform();
    registerApp();
    registerCrypt();
    registerClock();
    registerConfigs();
    registerLogger();
    registerModules();
    registerDispatcher();
    registerResources();
    registerStats();
    registerConfig();
    registerModule();
    registerEvents();
    registerGraphicalApp();
    registerWindow();
    registerMouse();
    registerOs();
    registerGraphics();
    registerUiManager();
    registerHtml();
    registerFonts();
    registerParticles();
    registerShaders();
    registerUiClasses();
    registerNet();
    registerLogin();
    registerHttp();
    registerProxy();
    registerSound();
}
