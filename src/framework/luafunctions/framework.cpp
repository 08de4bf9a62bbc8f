#include <framework/luafunctions/frameworkbindings.h>

void luafunctions::registerFramework()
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
    registerOs();
    registerUi();
    registerNet();
    registerLogin();
    registerHttp();
    registerProxy();
    registerSound();
    registerFonts();
    registerParticles();
    registerDrawPools();
    registerShaders();
    registerHtml();
}
