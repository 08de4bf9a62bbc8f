#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include <cstdlib>

#include <framework/core/threadpool.h>

#include "framework/core/fakeclock.h"
#include "framework/luaengine/luatestsupport.h"
#include "moduletestfixture.h"

namespace
{
    using ModuleManagerTest = ModuleTest;
    using ModuleManagerDeathTest = ModuleTest;

    std::vector<std::string> names(const std::deque<ModulePtr>& modules)
    {
        std::vector<std::string> result;
        for (const ModulePtr& module : modules)
            result.push_back(module->getName());
        return result;
    }
}

TEST_F(ModuleManagerTest, DiscoversDescriptorsOneLevelBelowTheRoot)
{
    writeFile("init.lua", "");
    writeModule("b", "b");
    writeModule("a", "a");
    writeFile("top.qvmod", "Module\n  name: top\n");
    writeFile("c/deep/d.qvmod", "Module\n  name: d\n");
    g_modules.discoverModules();
    EXPECT_EQ(names(g_modules.getModules()), (std::vector<std::string>{ "a", "b" }));
}

TEST_F(ModuleManagerTest, ASecondDescriptorOfANameUpdatesTheSameModule)
{
    writeModule("a", "a", "  version: 1\n");
    writeFile("b/other.qvmod", "Module\n  name: a\n  version: 2\n");
    g_modules.discoverModules();
    ASSERT_EQ(g_modules.getModules().size(), 1u);
    EXPECT_EQ(g_modules.getModule("a")->getVersion(), "2");
}

TEST_F(ModuleManagerTest, AutoLoadsByPriorityUpToTheLimit)
{
    writeTracedModule("x", "  autoload: true\n  autoload-priority: 100\n");
    writeTracedModule("y", "  autoload: true\n  autoload-priority: 100\n");
    writeTracedModule("z", "  autoload: true\n  autoload-priority: 5\n");
    writeTracedModule("manual", "  autoload-priority: 1\n");
    g_modules.discoverModules();

    g_modules.autoLoadModules(4);
    EXPECT_EQ(takeEvents(), "");
    g_modules.autoLoadModules(99);
    EXPECT_EQ(takeEvents(), "load:z");
    g_modules.autoLoadModules(1000);
    EXPECT_EQ(takeEvents(), "load:x,load:y");
    EXPECT_EQ(names(g_modules.getModules()), (std::vector<std::string>{ "y", "x", "z", "manual" }));
}

TEST_F(ModuleManagerTest, UnloadsMostRecentlyLoadedFirst)
{
    for (const char* name : { "a", "b", "c" })
        writeTracedModule(name);
    g_modules.discoverModules();
    for (const char* name : { "a", "b", "c" })
        g_modules.ensureModuleLoaded(name);
    takeEvents();
    g_modules.unloadModules();
    EXPECT_EQ(takeEvents(), "unload:c,unload:b,unload:a");
    EXPECT_EQ(names(g_modules.getModules()), (std::vector<std::string>{ "c", "b", "a" }));
}

TEST_F(ModuleManagerTest, ReloadUnloadsDependentsFirstAndLoadsDependenciesFirst)
{
    writeTracedModule("a");
    writeTracedModule("b", "  dependencies: [a]\n");
    g_modules.discoverModules();
    g_modules.ensureModuleLoaded("b");
    takeEvents();
    g_modules.reloadModules();
    EXPECT_EQ(takeEvents(), "unload:b,unload:a,load:a,load:b");
}

TEST_F(ModuleManagerTest, ReloadKeepsAModuleWithAnUnreloadableDependent)
{
    writeTracedModule("a");
    writeTracedModule("b", "  dependencies: [a]\n  reloadable: false\n");
    g_modules.discoverModules();
    g_modules.ensureModuleLoaded("b");
    takeEvents();
    g_modules.reloadModules();
    EXPECT_EQ(takeEvents(), "");
    EXPECT_TRUE(g_modules.getModule("a")->isLoaded());
}

TEST_F(ModuleManagerDeathTest, EnsureModuleLoadedEndsTheProgramWhenTheModuleIsMissingOrFails)
{
    writeModule("bad", "bad", "  @onLoad: error('x')\n");
    g_modules.discoverModules();
    EXPECT_EXIT((showFatalOnStderr(), g_modules.ensureModuleLoaded("x")), testing::ExitedWithCode(255), "Unable to load 'x' module");
    EXPECT_EXIT((showFatalOnStderr(), g_modules.ensureModuleLoaded("bad")), testing::ExitedWithCode(255), "Unable to load 'bad' module");
}

// Live reload cannot be switched off and its check keeps running on the worker
// pool, so the scenario runs in a child process that later tests never meet.
TEST_F(ModuleManagerDeathTest, LiveReloadReloadsAModuleAfterItsFileChanges)
{
    const auto scenario = [&] {
        FakeClock clock;
        writeFile("a/a.lua", "table.insert(events, 'run:a')");
        writeModule("a", "a", "  scripts: [a]\n");
        writeFile("b/b.lua", "table.insert(events, 'run:b')");
        writeModule("b", "b", "  scripts: [b]\n");
        writeModule("fixed", "fixed", "  reloadable: false\n");
        writeFile("misc/x.qvmod", "Module\n  name: elsewhere\n");
        g_modules.discoverModules();
        g_modules.ensureModuleLoaded("a");
        ASSERT_EQ(takeEvents(), "run:a");

        std::vector<std::string> titles;
        g_modules.setHooks({ [&](const std::string& title) { titles.push_back(title); }, [] { return std::string("Brisquel"); } });
        {
            LogCapture log;
            g_modules.enableAutoReload();
            g_modules.enableAutoReload();
            EXPECT_EQ(log.count("ERROR: unable to find any file for module(elsewhere)"), 1) << log.text();
        }
        EXPECT_EQ(titles, (std::vector<std::string>{ "Brisquel (LIVE RELOAD ENABLED)" }));
        EXPECT_TRUE(g_modules.isAutoReloadEnabled());

        // One 500 ms cycle: the check runs on the pool and posts what it found.
        const auto cycle = [&] {
            clock.advance(500);
            g_dispatcher.poll();
            g_threadPool->waitForTasks();
            g_dispatcher.poll();
        };
        const auto touch = [&](const std::string& relative, int seconds) {
            const auto path = work / relative;
            std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(seconds));
        };

        cycle();
        EXPECT_EQ(takeEvents(), "");

        touch("a/a.lua", 10);
        cycle();
        EXPECT_EQ(takeEvents(), "run:a");
        cycle();
        EXPECT_EQ(takeEvents(), "");

        // Two changed files of one module: one reload per check.
        touch("a/a.lua", 20);
        touch("a/a.qvmod", 20);
        cycle();
        EXPECT_EQ(takeEvents(), "run:a");
        cycle();
        EXPECT_EQ(takeEvents(), "run:a");

        // A module that was not loaded is loaded by its first change; modules in watch-list order.
        touch("b/b.lua", 30);
        touch("a/a.lua", 30);
        cycle();
        EXPECT_EQ(takeEvents(), "run:a");
        cycle();
        EXPECT_EQ(takeEvents(), "run:b");
        EXPECT_TRUE(g_modules.getModule("b")->isLoaded());

        // A file that vanished is no longer seen as changed.
        std::filesystem::remove(work / "a/a.lua");
        cycle();
        EXPECT_EQ(takeEvents(), "");
        EXPECT_FALSE(ModuleManager::isReloadCheckRunning());
        std::_Exit(testing::Test::HasFailure() ? 1 : 0);
    };
    EXPECT_EXIT(scenario(), testing::ExitedWithCode(0), "");

}
