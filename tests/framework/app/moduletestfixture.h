#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <physfs.h>

#include <framework/app/modulemanager.h>
#include <framework/core/eventdispatcher.h>
#include <framework/core/resourcefilesystem.h>
#include <framework/core/resourcemanager.h>
#include <framework/luaengine/luainterface.h>
#include <framework/platform/platform.h>
#include <framework/qvml/qvmldocument.h>
#include <framework/stdext/logger.h>

// A work directory of module folders mounted at the virtual root, the Lua
// state and the markup reader both reading through g_resources, and a
// desktop Linux device.
class ModuleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "brisquel-mod-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = std::filesystem::canonical(pattern);
        work = root / "work";
        std::filesystem::create_directories(work);

        ASSERT_EQ(PHYSFS_isInit(), 0) << "a previous test left the library running";
        g_resources.init(nullptr);
        ASSERT_TRUE(g_resources.addSearchPath(work.string(), true));

        g_lua.init();
        g_lua.setFileSystem(&files);
        QVMLDocument::setFileSystem(&files);
        g_lua.bindGlobalFunction("currentModuleName", [](LuaInterface* lua) {
            const ModulePtr current = g_modules.getCurrentModule();
            lua->pushString(current ? current->getName() : "none");
            return 1;
        });
        g_lua.bindGlobalFunction("loadModule", [](LuaInterface* lua) {
            const ModulePtr module = g_modules.getModule(lua->popString());
            lua->pushBoolean(module && module->load());
            return 1;
        });
        run("events = {}");

        previousDevice = g_platform.getDevice();
        g_platform.setDevice({ Platform::Desktop, Platform::Linux });
        g_dispatcher.init();
    }

    void TearDown() override
    {
        g_modules.unloadModules();
        g_modules.clear();
        g_lua.terminate();
        g_lua.setFileSystem(nullptr);
        QVMLDocument::setFileSystem(nullptr);
        g_resources.terminate();
        g_platform.setDevice(previousDevice);
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    void writeFile(const std::string& relative, const std::string& contents)
    {
        const std::filesystem::path path = work / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << contents;
    }

    // A descriptor "<dir>/<name>.qvmod" whose Module node holds `body` (indented lines).
    void writeModule(const std::string& dir, const std::string& name, const std::string& body = {})
    {
        writeFile(dir + "/" + name + ".qvmod", "Module\n  name: " + name + "\n" + body);
    }

    // A module whose "@onLoad" and "@onUnload" record "load:<name>" and "unload:<name>".
    void writeTracedModule(const std::string& name, const std::string& body = {})
    {
        writeModule(name, name,
                    body + "  @onLoad: table.insert(events, 'load:" + name + "')\n"
                           "  @onUnload: table.insert(events, 'unload:" + name + "')\n");
    }

    void run(const std::string& code) { g_lua.runBuffer(code, "=test"); }

    std::string eval(const std::string& code)
    {
        g_lua.loadBuffer("return " + code, "=test");
        g_lua.safeCall(0, 1);
        return g_lua.popString();
    }

    // The recorded events, comma-separated; the list is emptied.
    std::string takeEvents()
    {
        const std::string text = eval("table.concat(events, ',')");
        run("events = {}");
        return text;
    }

    // Fatal messages reach the death test's stderr through the message box hook.
    static void showFatalOnStderr()
    {
        g_logger.setFatalErrorHandler([](std::string_view message) { std::fprintf(stderr, "%.*s\n", int(message.size()), message.data()); });
    }

    ModulePtr discover(const std::string& name) { return g_modules.discoverModule("/" + name + "/" + name + ".qvmod"); }

    ResourceFileSystem files;
    std::filesystem::path root;
    std::filesystem::path work;
    Platform::Device previousDevice;
};
