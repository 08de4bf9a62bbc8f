#pragma once

// The framework's Lua bindings, one registration function per module.
namespace luafunctions
{
    // Every framework module below, in the order scripts expect them.
    void registerFramework();

    void registerApp();
    void registerLogger();
    void registerWindow();
    void registerResources();
    void registerOs();
    void registerSound();
}
