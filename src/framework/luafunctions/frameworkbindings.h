#pragma once

// The framework's Lua bindings, one registration function per table or class group.
// The registrations (these and the client's) run once, at start: their
// definitions are marked cold, so that they are compiled for size and placed
// apart from the code that runs every frame.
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
    void registerMouse();
    void registerOs();
    // g_graphics, g_atlas and g_textures.
    void registerGraphics();
    void registerUiManager();
    // g_html; the widgets' document operations belong to UIWidget.
    void registerHtml();
    void registerFonts();
    void registerParticles();
    void registerShaders();
    // UIWidget, the layouts, the text edit, QR-code and particle widgets, and
    // the shader program and particle type classes registered among them.
    void registerUiClasses();
    // The class UIWidget; the four functions after it are its later members.
    void registerUi();
    void registerUiWidgetProperties();
    void registerUiWidgetText();
    void registerUiWidgetDocument();
    void registerUiWidgetExtras();
    void registerUiLayouts();
    void registerUiTextEdit();
    void registerUiQrCode();
    // ShaderProgram and PainterShaderProgram.
    void registerShaderClasses();
    void registerParticleClasses();
    void registerUiParticles();
    void registerNet();
    void registerLogin();
    void registerHttp();
    void registerProxy();
    void registerSound();
}
