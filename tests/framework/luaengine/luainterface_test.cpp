#include <cmath>
#include <limits>
#include <thread>

#include <gmock/gmock.h>

#include "luatestsupport.h"

using ::testing::HasSubstr;
using ::testing::StartsWith;

using LuaInterfaceTest = LuaStateTest;

TEST_F(LuaInterfaceTest, PopIgnoresCountsBelowOne)
{
    g_lua.pushInteger(1);
    g_lua.pushInteger(2);
    g_lua.pop(0);
    g_lua.pop(-3);
    EXPECT_EQ(g_lua.stackSize(), 2);
    g_lua.pop(2);
    EXPECT_EQ(g_lua.stackSize(), 0);
}

TEST_F(LuaInterfaceTest, ConversionsKeepBytesAndNeverFail)
{
    g_lua.pushString(std::string_view("a\0b", 3));
    EXPECT_EQ(g_lua.toString(-1), std::string("a\0b", 3));
    EXPECT_EQ(g_lua.toStringView(-1), "a");
    g_lua.newTable();
    EXPECT_EQ(g_lua.toString(-1), "");
    EXPECT_EQ(g_lua.toInteger(-1), 0);
    g_lua.pushString("-3.9");
    EXPECT_EQ(g_lua.toInteger(-1), -3);
    g_lua.pushNumber(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(g_lua.toInteger(-1), 0);
    g_lua.pushNumber(1e300);
    EXPECT_EQ(g_lua.toInteger(-1), 0);
    g_lua.pushNumber(42);
    EXPECT_EQ(g_lua.toString(-1), "42");
}

TEST_F(LuaInterfaceTest, GlobalFieldOfMissingOrNonTableGlobalIsOneNil)
{
    g_lua.getGlobalField("no_such_global", "field");
    EXPECT_EQ(g_lua.stackSize(), 1);
    EXPECT_TRUE(g_lua.isNil(-1));
    g_lua.pop(1);

    run("g_number = 5; g_table = { field = 'x' }");
    g_lua.getGlobalField("g_number", "field");
    EXPECT_EQ(g_lua.stackSize(), 1);
    EXPECT_TRUE(g_lua.isNil(-1));
    g_lua.pop(1);
    g_lua.getGlobalField("g_table", "field");
    EXPECT_EQ(g_lua.popString(), "x");
    EXPECT_EQ(g_lua.stackSize(), 0);
}

TEST_F(LuaInterfaceTest, WeakValuesDisappearAfterCollection)
{
    g_lua.newTable();
    const int collected = g_lua.addWeakValue();
    run("kept = {}");
    g_lua.getGlobal("kept");
    const int kept = g_lua.addWeakValue();
    EXPECT_EQ(kept, collected + 1);

    g_lua.collectGarbage();
    g_lua.pushWeakValue(collected);
    EXPECT_TRUE(g_lua.isNil(-1));
    g_lua.pushWeakValue(kept);
    EXPECT_TRUE(g_lua.isTable(-1));
    g_lua.pop(2);
}

TEST_F(LuaInterfaceTest, CollectionStartedInsideCollectionReturnsAtOnce)
{
    int inner = -1;
    g_lua.bindGlobalFunction("collectFromFinaliser", [&inner](LuaInterface* lua) {
        inner = lua->collectGarbage();
        return 0;
    });
    run("local p = newproxy(true); getmetatable(p).__gc = function() collectFromFinaliser() end; p = nil");
    g_lua.collectGarbage();
    EXPECT_EQ(inner, 0);
}

TEST_F(LuaInterfaceTest, FailingScriptFinaliserDoesNotEndTheProcess)
{
    run("local p = newproxy(true); getmetatable(p).__gc = function() error('finaliser broke') end; p = nil");
    LogCapture log;
    g_lua.collectGarbage();
    EXPECT_THAT(log.text(), HasSubstr("finaliser broke"));
    EXPECT_EQ(g_lua.stackSize(), 0);
}

TEST_F(LuaInterfaceTest, ClearTopTableRemovesEveryEntry)
{
    run("t = { 1, 2, 3, a = 1, b = 2 }");
    g_lua.getGlobal("t");
    g_lua.clearTopTable();
    g_lua.pop(1);
    EXPECT_EQ(eval("return tostring(next(t))"), "nil");
}

TEST_F(LuaInterfaceTest, ModuleEnvironmentSeesGlobalsAndKeepsItsOwn)
{
    run("shared = 'global'");
    const int env = g_lua.newModuleEnvironment();
    g_lua.loadBuffer("own = shared .. '!'", "=module");
    g_lua.getRef(env);
    g_lua.setEnv(-2);
    g_lua.safeCall(0, 0);
    EXPECT_EQ(eval("return tostring(own)"), "nil");
    g_lua.getRef(env);
    g_lua.getField("own", -1);
    EXPECT_EQ(g_lua.popString(), "global!");
    g_lua.pop(1);
}

TEST_F(LuaInterfaceTest, CurrentSourcePathFollowsTheRunningScript)
{
    g_lua.bindGlobalFunction("sourcePath", [](LuaInterface* lua) {
        lua->pushString(lua->getCurrentSourcePath());
        return 1;
    });
    writeFile("/modules/a/b.lua", "local path = sourcePath() return path");
    g_lua.loadScript("/modules/a/b.lua");
    g_lua.safeCall(0, 1);
    EXPECT_EQ(g_lua.popString(), "/modules/a");

    EXPECT_EQ(eval("local path = sourcePath() return path"), "");
    EXPECT_EQ(g_lua.getCurrentSourcePath(), "");
}

TEST_F(LuaInterfaceTest, CurrentSourcePathOffTheLuaThreadWarnsAndIsEmpty)
{
    g_lua.recordLuaThread();
    LogCapture log;
    std::string path = "unset";
    std::thread([&path] { path = g_lua.getCurrentSourcePath(); }).join();
    EXPECT_EQ(path, "");
    EXPECT_THAT(log.text(), HasSubstr("GetCurrentSourcePath is being called outside the context of the lua call."));
    g_lua.clearLuaThread();
}

TEST_F(LuaInterfaceTest, TracebackFollowsAScriptReplacementAndSurvivesABrokenOne)
{
    EXPECT_THAT(g_lua.traceback("message", 0), StartsWith("message\nstack traceback:"));
    run("debug.traceback = function(m) return 'custom ' .. m end");
    EXPECT_EQ(g_lua.traceback("message", 0), "custom message");
    run("debug.traceback = function() error('broken') end");
    EXPECT_EQ(g_lua.traceback("message", 0), "message");
    run("debug = nil");
    EXPECT_EQ(g_lua.traceback("message", 0), "message");
    EXPECT_EQ(g_lua.stackSize(), 0);
}

TEST_F(LuaInterfaceTest, CallLevelLocationOfAMissingLevelIsEmpty)
{
    EXPECT_EQ(g_lua.callLevelLocation(5), ":0");
    g_lua.bindGlobalFunction("where", [](LuaInterface* lua) {
        lua->pushString(lua->callLevelLocation(1));
        return 1;
    });
    EXPECT_EQ(eval("\n\nlocal here = where() return here"), "test:3");
}

// A coroutine that resumes a new one, without end, would overflow the native
// stack; the nesting is bounded with a Lua error while yields keep working.
TEST_F(LuaInterfaceTest, CoroutineNestingIsBoundedWithALuaError)
{
    const std::string deepResume = eval(R"(
        local function nest(depth)
            local ok, err = coroutine.resume(coroutine.create(nest), depth + 1)
            if not ok then error(err, 0) end
        end
        local ok, err = pcall(nest, 0)
        return tostring(ok) .. " " .. tostring(err))");
    EXPECT_NE(deepResume.find("false"), std::string::npos) << deepResume;
    EXPECT_NE(deepResume.find("coroutines nested too deeply"), std::string::npos) << deepResume;

    const std::string deepWrap = eval(R"(
        local function nest() coroutine.wrap(nest)() end
        local ok, err = pcall(nest)
        return tostring(ok) .. " " .. tostring(err))");
    EXPECT_NE(deepWrap.find("coroutines nested too deeply"), std::string::npos) << deepWrap;

    // Ordinary use: yields and results through both, errors of wrapped ones raised.
    EXPECT_EQ(eval(R"(
        local co = coroutine.create(function(a) local b = coroutine.yield(a + 1); return b * 2 end)
        local _, first = coroutine.resume(co, 1)
        local _, second = coroutine.resume(co, 5)
        local gen = coroutine.wrap(function() for i = 1, 3 do coroutine.yield(i) end end)
        local sum = gen() + gen() + gen()
        local ok, err = pcall(coroutine.wrap(function() error("inner", 0) end))
        local nested = coroutine.wrap(function()
            return coroutine.wrap(function() return coroutine.wrap(function() return "deep" end)() end)()
        end)()
        return table.concat({ first, second, sum, tostring(ok), err, nested, coroutine.status(co) }, " "))"),
              "2 10 6 false inner deep dead");
}
