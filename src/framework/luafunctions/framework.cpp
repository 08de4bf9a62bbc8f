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
    registerMouse();
    registerOs();
    registerGraphics();
    registerUiManager();
    registerFonts();
    registerParticles();
    registerShaders();
    registerUi();
    registerUiLayouts();
    registerUiTextEdit();
    registerShaderClasses();
    registerParticleClasses();
    registerNet();
    registerLogin();
    registerHttp();
    registerProxy();
    registerSound();
}
