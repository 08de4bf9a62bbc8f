#include <gtest/gtest.h>

#include "framework/luaengine/luatestsupport.h"
#include "moduletestfixture.h"

namespace
{
    using ModuleDescriptorTest = ModuleTest;
    using ModuleLoadTest = ModuleTest;
}

TEST_F(ModuleDescriptorTest, NameOnlyGivesTheDefaults)
{
    writeModule("m", "m");
    const ModulePtr module = discover("m");
    ASSERT_TRUE(module);
    EXPECT_TRUE(module->isEnabled());
    EXPECT_FALSE(module->isAutoLoad());
    EXPECT_TRUE(module->isReloadble());
    EXPECT_FALSE(module->isSandboxed());
    EXPECT_EQ(module->getAutoLoadPriority(), 9999);
    EXPECT_TRUE(module->getDevices().empty());
    EXPECT_TRUE(module->getScripts().empty());
    for (const std::string& text : { module->getDescription(), module->getAuthor(), module->getWebsite(), module->getVersion() })
        EXPECT_EQ(text, "none");
}

TEST_F(ModuleDescriptorTest, ReadsEveryKey)
{
    writeModule("m", "m",
                "  description: d\n  author: au\n  website: w\n  version: 1.2\n"
                "  enabled: false\n  autoload: true\n  reloadable: false\n  sandboxed: true\n"
                "  autoload-priority: 42\n"
                "  devices: [desktop:linux, mobile, tv, desktop:windows:extra]\n"
                "  dependencies: [x, y]\n  load-later: [z]\n"
                "  @onLoad: print(1)\n  @onUnload: print(2)\n");
    const ModulePtr module = discover("m");
    ASSERT_TRUE(module);
    EXPECT_EQ(module->getDescription(), "d");
    EXPECT_EQ(module->getAuthor(), "au");
    EXPECT_EQ(module->getVersion(), "1.2");
    EXPECT_FALSE(module->isEnabled());
    EXPECT_TRUE(module->isAutoLoad());
    EXPECT_FALSE(module->isReloadble());
    EXPECT_TRUE(module->isSandboxed());
    EXPECT_EQ(module->getAutoLoadPriority(), 42);
    ASSERT_EQ(module->getDevices().size(), 4u);
    EXPECT_EQ(module->getDevices()[0].type, Platform::Desktop);
    EXPECT_EQ(module->getDevices()[0].os, Platform::Linux);
    EXPECT_EQ(module->getDevices()[1].type, Platform::Mobile);
    EXPECT_EQ(module->getDevices()[1].os, Platform::OsUnknown);
    EXPECT_EQ(module->getDevices()[2].type, Platform::DeviceUnknown);
    EXPECT_EQ(module->getDevices()[3].os, Platform::Windows);
    EXPECT_EQ(module->getDependencies(), (std::vector<std::string>{ "x", "y" }));
    EXPECT_EQ(module->getLoadLater(), (std::vector<std::string>{ "z" }));
    EXPECT_EQ(module->getOnLoadChunkName(), "@/m/m.qvmod:[@onLoad]");
    EXPECT_EQ(module->getOnUnloadChunkName(), "@/m/m.qvmod:[@onUnload]");
}

TEST_F(ModuleDescriptorTest, ScriptPathsAndGlobs)
{
    writeFile("m/a.lua", "");
    writeFile("m/b.lua", "");
    writeFile("m/sub/c.lua", "");
    writeFile("m/notes.txt", "");
    writeModule("m", "m", "  scripts: [a.lua, a, sub/c, *]\n");
    const ModulePtr module = discover("m");
    ASSERT_TRUE(module);
    EXPECT_EQ(module->getScripts(), (std::vector<std::string>{ "/m/a", "/m/a", "/m/sub/c", "/m/b" }));
}

TEST_F(ModuleDescriptorTest, GlobOfASubdirectoryAndAnExtensionPattern)
{
    writeFile("m/ui/x.lua", "");
    writeFile("m/ui/deep/y.lua", "");
    writeFile("m/z.lua", "");
    writeModule("m", "m", "  scripts: [ui/*, *.lua]\n");
    const ModulePtr module = discover("m");
    ASSERT_TRUE(module);
    EXPECT_EQ(module->getScripts(), (std::vector<std::string>{ "/m/ui/deep/y", "/m/ui/x", "/m/z" }));
}

TEST_F(ModuleDescriptorTest, BadDescriptorsAreNotDiscovered)
{
    struct Case
    {
        const char* text;
    };
    const Case cases[] = {
        { "Other\n  name: m\n" },
        { "Module\n  description: no name\n" },
        { "Module\n  name: m\n  enabled: perhaps\n" },
        { "Module\n  name: m\n  autoload-priority: high\n" },
        { "Module\n  name: m\n  devices: [\":\"]\n" },
    };
    for (const Case& c : cases) {
        writeFile("m/m.qvmod", c.text);
        LogCapture log;
        EXPECT_FALSE(discover("m")) << c.text;
        EXPECT_EQ(log.count("Unable to discover module from file '/m/m.qvmod'"), 1) << c.text;
        EXPECT_TRUE(g_modules.getModules().empty()) << c.text;
    }
    LogCapture log;
    EXPECT_FALSE(discover("missing"));
    EXPECT_EQ(log.count("Unable to discover module from file '/missing/missing.qvmod'"), 1);
}

TEST_F(ModuleLoadTest, RunsScriptsThenLoadCodeAndUnloadCode)
{
    writeFile("m/one.lua", "table.insert(events, 'one')");
    writeFile("m/two.lua", "table.insert(events, 'two')");
    writeTracedModule("m", "  scripts: [one, two]\n");
    const ModulePtr module = discover("m");
    ASSERT_TRUE(module);
    EXPECT_TRUE(module->load());
    EXPECT_TRUE(module->isLoaded());
    EXPECT_EQ(takeEvents(), "one,two,load:m");
    EXPECT_TRUE(module->load());
    EXPECT_EQ(takeEvents(), "");
    module->unload();
    EXPECT_FALSE(module->isLoaded());
    EXPECT_EQ(takeEvents(), "unload:m");
    EXPECT_TRUE(module->reload());
    EXPECT_EQ(takeEvents(), "one,two,load:m");
}

TEST_F(ModuleLoadTest, LoadCodeErrorsNameTheirChunk)
{
    writeModule("m", "m", "  @onLoad: error('boom')\n");
    const ModulePtr module = discover("m");
    LogCapture log;
    EXPECT_FALSE(module->load());
    EXPECT_FALSE(module->isLoaded());
    EXPECT_EQ(log.count("Unable to load module 'm': "), 1) << log.text();
    EXPECT_NE(log.text().find("/m/m.qvmod:[@onLoad]:1: boom"), std::string::npos) << log.text();
    EXPECT_EQ(eval("tostring(package.loaded.m)"), "nil");
}

TEST_F(ModuleLoadTest, ScriptErrorFailsTheLoadAndAMissingScriptToo)
{
    writeFile("m/bad.lua", "error('bad script')");
    writeModule("m", "m", "  scripts: [bad]\n");
    writeModule("n", "n", "  scripts: [absent]\n");
    LogCapture log;
    EXPECT_FALSE(discover("m")->load());
    EXPECT_FALSE(discover("n")->load());
    EXPECT_EQ(log.count("Unable to load module 'm': "), 1) << log.text();
    EXPECT_NE(log.text().find("/m/bad.lua:1: bad script"), std::string::npos) << log.text();
    EXPECT_EQ(log.count("Unable to load module 'n': "), 1) << log.text();
}

TEST_F(ModuleLoadTest, UnloadCodeErrorIsLoggedAndTheUnloadCompletes)
{
    writeModule("m", "m", "  @onUnload: error('no')\n");
    const ModulePtr module = discover("m");
    ASSERT_TRUE(module->load());
    LogCapture log;
    module->unload();
    EXPECT_FALSE(module->isLoaded());
    EXPECT_EQ(log.count("Unable to unload module 'm': "), 1) << log.text();
    EXPECT_NE(log.text().find("/m/m.qvmod:[@onUnload]:1: no"), std::string::npos) << log.text();
}

TEST_F(ModuleLoadTest, DependencyChainsLoadDeepestFirst)
{
    writeTracedModule("a");
    writeTracedModule("b", "  dependencies: [a]\n");
    writeTracedModule("c", "  dependencies: [b]\n");
    for (const char* name : { "a", "b", "c" })
        discover(name);
    EXPECT_TRUE(g_modules.getModule("c")->load());
    EXPECT_EQ(takeEvents(), "load:a,load:b,load:c");
    EXPECT_TRUE(g_modules.getModule("c")->dependsOn("a", true));
    EXPECT_FALSE(g_modules.getModule("c")->dependsOn("a", false));
    EXPECT_TRUE(g_modules.getModule("a")->hasLoadedDependents());
    EXPECT_FALSE(g_modules.getModule("a")->canUnload());
    EXPECT_TRUE(g_modules.getModule("c")->canUnload());
}

TEST_F(ModuleLoadTest, DependencyErrors)
{
    struct Case
    {
        const char* failing;
        const char* message;
    };
    writeModule("self", "self", "  dependencies: [self]\n");
    writeModule("ma", "ma", "  dependencies: [mb]\n");
    writeModule("mb", "mb", "  dependencies: [ma]\n");
    writeModule("lost", "lost", "  dependencies: [nowhere]\n");
    // A cycle that does not pass through the module being loaded.
    writeModule("top", "top", "  dependencies: [cb]\n");
    writeModule("cb", "cb", "  dependencies: [cc]\n");
    writeModule("cc", "cc", "  dependencies: [cb]\n");
    for (const char* name : { "self", "ma", "mb", "lost", "top", "cb", "cc" })
        ASSERT_TRUE(discover(name));

    const Case cases[] = {
        { "self", "Unable to load module 'self': cannot depend on itself" },
        { "ma", "Unable to load module 'ma': dependency 'mb' is recursively depending on itself" },
        { "lost", "Unable to load module 'lost': dependency 'nowhere' was not found" },
        { "top", "Unable to load module 'cb': dependency 'cc' is recursively depending on itself" },
        { "top", "Unable to load module 'top': dependency 'cb' has failed to load" },
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_FALSE(g_modules.getModule(c.failing)->load()) << c.failing;
        EXPECT_EQ(log.count(c.message), 1) << log.text();
    }
    EXPECT_FALSE(g_modules.getModule("top")->dependsOn("nothing", true));
    for (const char* name : { "self", "ma", "mb", "lost", "top", "cb", "cc" })
        EXPECT_FALSE(g_modules.getModule(name)->isLoaded()) << name;
}

TEST_F(ModuleLoadTest, DisabledOrForeignDependencyCountsAsSatisfied)
{
    writeTracedModule("off", "  enabled: false\n");
    writeTracedModule("phone", "  devices: [mobile]\n");
    writeTracedModule("user", "  dependencies: [off, phone]\n");
    for (const char* name : { "off", "phone", "user" })
        discover(name);
    EXPECT_TRUE(g_modules.getModule("user")->load());
    EXPECT_TRUE(g_modules.getModule("user")->isLoaded());
    EXPECT_FALSE(g_modules.getModule("off")->isLoaded());
    EXPECT_FALSE(g_modules.getModule("phone")->isLoaded());
    EXPECT_EQ(takeEvents(), "load:user");
}

TEST_F(ModuleLoadTest, DeviceFilters)
{
    struct Case
    {
        const char* devices;
        bool loads;
    };
    const Case cases[] = {
        { "[mobile]", false },
        { "[desktop]", true },
        { "[desktop:linux]", true },
        { "[desktop:windows]", false },
        { "[mobile, desktop:linux]", true },
        { "[tv]", true },
        { "[console:linux]", false },
    };
    for (const Case& c : cases) {
        g_modules.unloadModules();
        g_modules.clear();
        writeModule("m", "m", std::string("  devices: ") + c.devices + "\n");
        const ModulePtr module = discover("m");
        ASSERT_TRUE(module) << c.devices;
        EXPECT_TRUE(module->load()) << c.devices;
        EXPECT_EQ(module->isLoaded(), c.loads) << c.devices;
    }
}

TEST_F(ModuleLoadTest, SandboxKeepsGlobalsAndIsEmptiedOnUnload)
{
    writeFile("s/s.lua", "secret = 7\ntable.insert(events, tostring(secret))");
    writeModule("s", "s",
                "  sandboxed: true\n  scripts: [s]\n"
                "  @onLoad: table.insert(events, 'onload:' .. tostring(secret))\n"
                "  @onUnload: table.insert(events, 'onunload:' .. tostring(secret))\n");
    const ModulePtr module = discover("s");
    ASSERT_TRUE(module->load());
    EXPECT_EQ(takeEvents(), "7,onload:7");
    EXPECT_EQ(eval("tostring(secret)"), "nil");
    EXPECT_EQ(eval("tostring(package.loaded.s.secret)"), "7");

    module->getSandbox(&g_lua);
    const int sandbox = g_lua.ref();
    module->unload();
    EXPECT_EQ(takeEvents(), "onunload:7");
    EXPECT_EQ(eval("tostring(package.loaded.s)"), "nil");
    g_lua.getRef(sandbox);
    g_lua.pushNil();
    EXPECT_FALSE(g_lua.next(-2));
    g_lua.pop(1);
    EXPECT_EQ(eval("tostring(secret)"), "nil");

    ASSERT_TRUE(module->load());
    g_lua.getRef(sandbox);
    g_lua.getField("secret");
    EXPECT_EQ(g_lua.popInteger(), 7);
    g_lua.pop(1);
    g_lua.unref(sandbox);
}

TEST_F(ModuleLoadTest, NonSandboxedModulesShareTheGlobals)
{
    writeModule("g", "g", "  @onLoad: shared = 'yes'\n");
    ASSERT_TRUE(discover("g")->load());
    EXPECT_EQ(eval("shared"), "yes");
    EXPECT_EQ(eval("type(package.loaded.g)"), "table");
}

TEST_F(ModuleLoadTest, NestedLoadOfADependencyRestoresTheCurrentModule)
{
    writeModule("a", "a", "  @onLoad: table.insert(events, 'a:' .. currentModuleName())\n");
    writeFile("b/b.lua", "table.insert(events, 'b:' .. currentModuleName())");
    writeModule("b", "b", "  dependencies: [a]\n  scripts: [b]\n");
    discover("a");
    discover("b");
    EXPECT_EQ(g_modules.getCurrentModule(), nullptr);
    ASSERT_TRUE(g_modules.getModule("b")->load());
    EXPECT_EQ(takeEvents(), "a:a,b:b");
    EXPECT_EQ(g_modules.getCurrentModule(), nullptr);
}

TEST_F(ModuleLoadTest, NestedLoadFromAScriptRestoresCurrentModuleAndSandbox)
{
    writeModule("inner", "inner", "  sandboxed: true\n  @onLoad: innerValue = 1\n");
    writeFile("outer/first.lua", "loadModule('inner')");
    writeFile("outer/second.lua", "outerValue = 2\ntable.insert(events, currentModuleName())");
    writeModule("outer", "outer", "  sandboxed: true\n  scripts: [first, second]\n");
    discover("inner");
    discover("outer");
    ASSERT_TRUE(g_modules.getModule("outer")->load());
    EXPECT_EQ(takeEvents(), "outer");
    EXPECT_EQ(eval("tostring(outerValue)"), "nil");
    EXPECT_EQ(eval("tostring(package.loaded.outer.outerValue)"), "2");
    EXPECT_EQ(eval("tostring(package.loaded.inner.innerValue)"), "1");
}

TEST_F(ModuleLoadTest, AModuleLoadingItselfFailsInsteadOfRecursing)
{
    writeModule("m", "m", "  @onLoad: table.insert(events, tostring(loadModule('m')))\n");
    const ModulePtr module = discover("m");
    LogCapture log;
    EXPECT_TRUE(module->load());
    EXPECT_EQ(takeEvents(), "false");
    EXPECT_EQ(log.count("Unable to load module 'm': it is already being loaded"), 1) << log.text();
    EXPECT_TRUE(module->isLoaded());
}

TEST_F(ModuleLoadTest, LoadLaterModules)
{
    writeTracedModule("later");
    writeTracedModule("m", "  load-later: [later, ghost]\n");
    discover("later");
    discover("m");
    LogCapture log;
    EXPECT_TRUE(g_modules.getModule("m")->load());
    EXPECT_EQ(takeEvents(), "load:m,load:later");
    EXPECT_EQ(log.count("Unable to find module 'ghost' required by 'm'"), 1);
}
