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
    void registerMouse();
    void registerOs();
    // g_graphics, g_atlas and g_textures.
    void registerGraphics();
    void registerUiManager();
    void registerFonts();
    void registerParticles();
    void registerShaders();
    // The class UIWidget; registerUiWidgetProperties is its second half.
    void registerUi();
    void registerUiWidgetProperties();
    void registerUiLayouts();
    // ShaderProgram and PainterShaderProgram.
    void registerShaderClasses();
    void registerParticleClasses();
    // Part of registerUi: the text edit class.
    void registerUiTextEdit();
    void registerUiWidgetText();
    void registerUiParticles();
    void registerUiQrCode();
    void registerNet();
    void registerLogin();
    void registerHttp();
    void registerProxy();
    void registerSound();
    void registerHtml();
}
