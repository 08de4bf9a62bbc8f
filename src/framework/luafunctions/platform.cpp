#include <framework/luaengine/luabinder.h>
#include <framework/luafunctions/bindinglisting.h>
#include <framework/luafunctions/framevalues.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/platform/platform.h>

// g_platform: processes, files, URLs, system information and the device.
[[gnu::cold]] void luafunctions::registerPlatform()
{
    using luabinder::make_singleton_binding;

    declareSingleton("g_platform");
    const auto bind = [](std::string_view name, LuaCppFunction function) { bindSingleton("g_platform", name, std::move(function)); };
    bind("spawnProcess", make_singleton_binding(&Platform::spawnProcess, &g_platform));
    bind("getProcessId", make_singleton_binding(&Platform::getProcessId, &g_platform));
    bind("isProcessRunning", make_singleton_binding(&Platform::isProcessRunning, &g_platform));
    bind("copyFile", make_singleton_binding(&Platform::copyFile, &g_platform));
    bind("fileExists", make_singleton_binding(&Platform::fileExists, &g_platform));
    bind("removeFile", make_singleton_binding(&Platform::removeFile, &g_platform));
    bind("killProcess", make_singleton_binding(&Platform::killProcess, &g_platform));
    bind("getTempPath", make_singleton_binding(&Platform::getTempPath, &g_platform));
    bind("openUrl", make_singleton_binding(&Platform::openUrl, &g_platform));
    bind("getCPUName", make_singleton_binding(&Platform::getCPUName, &g_platform));
    bind("getTotalSystemMemory", make_singleton_binding(&Platform::getTotalSystemMemory, &g_platform));
    bind("getMemoryUsage", make_singleton_binding(&Platform::getMemoryUsage, &g_platform));
    bind("getOSName", make_singleton_binding(&Platform::getOSName, &g_platform));
    bind("getFileModificationTime", make_singleton_binding(&Platform::getFileModificationTime, &g_platform));
    bind("getDevice", make_singleton_binding(&Platform::getDevice, &g_platform));
    bind("getDeviceShortName", make_singleton_binding(&Platform::getDeviceShortName, &g_platform));
    bind("getOsShortName", make_singleton_binding(&Platform::getOsShortName, &g_platform));
    bind("isDesktop", make_singleton_binding(&Platform::isDesktop, &g_platform));
    bind("isMobile", make_singleton_binding(&Platform::isMobile, &g_platform));
    bind("isBrowser", make_singleton_binding(&Platform::isBrowser, &g_platform));
    bind("isConsole", make_singleton_binding(&Platform::isConsole, &g_platform));
    bind("openDir", make_singleton_binding(&Platform::openDir, &g_platform));
}
