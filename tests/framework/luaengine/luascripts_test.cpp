#include <algorithm>

#include <gmock/gmock.h>

#include "luatestsupport.h"

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

using LuaScriptsTest = LuaStateTest;

TEST_F(LuaScriptsTest, DofileRunsTheChunkAndReturnsItsResults)
{
    writeFile("/scripts/values.lua", "return 1, 'two', ...");
    EXPECT_EQ(eval("local a, b, c = dofile('/scripts/values') return a .. b .. tostring(c)"), "1twonil");
}

TEST_F(LuaScriptsTest, DofileResolvesRelativeNamesAgainstTheRunningScript)
{
    writeFile("/modules/a/x.lua", "local b = dofile('b') return b");
    writeFile("/modules/a/b.lua", "return 'b of a'");
    g_lua.loadScript("/modules/a/x.lua");
    g_lua.safeCall(0, 1);
    EXPECT_EQ(g_lua.popString(), "b of a");
}

TEST_F(LuaScriptsTest, DofileLoadFailureIsALuaErrorWithTheMessage)
{
    EXPECT_EQ(eval("local ok, e = pcall(dofile, '/missing') return tostring(ok) .. ' ' .. e"), "false unable to open file '/missing.lua': No such file or directory");
}

TEST_F(LuaScriptsTest, DofileChunkErrorPassesThroughUnchanged)
{
    writeFile("/broken.lua", "error({ code = 7 })");
    EXPECT_EQ(eval("local ok, e = pcall(dofile, '/broken.lua') return tostring(ok) .. ' ' .. e.code"), "false 7");
    EXPECT_EQ(g_lua.stackSize(), 0);
}

TEST_F(LuaScriptsTest, LoadfileReturnsTheChunkWithItsFileName)
{
    writeFile("/lib/tool.lua", "return debug.getinfo(1, 'S').source");
    EXPECT_EQ(eval("return loadfile('/lib/tool')()"), "@/lib/tool.lua");
    EXPECT_THAT(eval("local ok, e = pcall(loadfile, '/lib/none') return e"), StartsWith("unable to open file '/lib/none.lua'"));
}

TEST_F(LuaScriptsTest, SyntaxErrorNamesTheFileAndLine)
{
    writeFile("/bad.lua", "x = = 1");
    EXPECT_THAT(eval("local ok, e = pcall(loadfile, '/bad.lua') return e"), StartsWith("LUA ERROR: /bad.lua:1:"));
}

TEST_F(LuaScriptsTest, RequireFindsScriptsThroughTheEngineSearcher)
{
    writeFile("/modules/a/helper.lua", "return { name = ... }");
    writeFile("/modules/a/main.lua", "return require('helper').name");
    g_lua.loadScript("/modules/a/main.lua");
    g_lua.safeCall(0, 1);
    EXPECT_EQ(g_lua.popString(), "helper");
}

TEST_F(LuaScriptsTest, RequireOfAMissingModuleListsTheLoadingMessage)
{
    const std::string error = eval("local ok, e = pcall(require, 'absent_module') return e");
    EXPECT_THAT(error, HasSubstr("\n\tunable to open file '/absent_module.lua'"));
}

TEST_F(LuaScriptsTest, DofilesLoadsScriptsOfADirectory)
{
    writeFile("/d/a.lua", "loaded = (loaded or '') .. 'a'");
    writeFile("/d/b_widget.lua", "loaded = (loaded or '') .. 'b'");
    writeFile("/d/notes.txt", "loaded = 'text files are not scripts'");
    writeFile("/d/sub/c.lua", "loaded = (loaded or '') .. 'c'");

    struct Case { const char* call; const char* loaded; };
    for (const Case& c : { Case{ "dofiles('/d')", "ab" }, Case{ "dofiles('/d', true)", "abc" }, Case{ "dofiles('/d', false, 'widget')", "b" }, Case{ "dofiles('/d', true, 'c')", "c" } }) {
        run(std::string("loaded = nil ") + c.call);
        EXPECT_EQ(eval("return loaded"), c.loaded) << c.call;
    }
}

TEST_F(LuaScriptsTest, DofilesRunsScriptsInNameOrderWhateverTheListingOrder)
{
    for (const char* name : { "b", "c", "a" })
        writeFile(std::string("/d/") + name + ".lua", std::string("loaded = (loaded or '') .. '") + name + "'");
    struct Reversed : NativeFileSystem
    {
        using NativeFileSystem::NativeFileSystem;
        std::vector<std::string> listDirectoryFiles(const std::string& directory) const override
        {
            auto names = NativeFileSystem::listDirectoryFiles(directory);
            std::sort(names.rbegin(), names.rend());
            return names;
        }
    } reversed(m_root.string());
    g_lua.setFileSystem(&reversed);
    run("dofiles('/d')");
    g_lua.setFileSystem(&*m_files);
    EXPECT_EQ(eval("return loaded"), "abc");
}

TEST_F(LuaScriptsTest, DofilesLoadFailureEndsTheCallAsAnError)
{
    writeFile("/e/bad.lua", "x = = 1");
    EXPECT_THAT(eval("local ok, e = pcall(dofiles, '/e') return tostring(ok) .. e"), StartsWith("falseLUA ERROR: /e/bad.lua:1:"));
}

TEST_F(LuaScriptsTest, LoadScriptGuessesTheExtension)
{
    writeFile("/b.lua", "return 'b'");
    for (const char* name : { "/b", "/b.lua" }) {
        g_lua.loadScript(name);
        g_lua.safeCall(0, 1);
        EXPECT_EQ(g_lua.popString(), "b") << name;
    }
}

TEST_F(LuaScriptsTest, SafeRunScriptReportsAMissingScript)
{
    LogCapture log;
    EXPECT_FALSE(g_lua.safeRunScript("init.lua"));
    EXPECT_THAT(log.text(), HasSubstr("Failed to load script 'init.lua': unable to open file '/init.lua'"));
}

TEST_F(LuaScriptsTest, SafeCallBringsResultsToTheRequestedCount)
{
    struct Case { const char* code; int numRets; int answer; int stack; };
    for (const Case& c : { Case{ "return 1", 2, 2, 2 }, Case{ "return 1, 2, 3", 2, 2, 2 }, Case{ "return 1, 2, 3", -1, 3, 3 }, Case{ "", -1, 0, 0 } }) {
        g_lua.loadBuffer(c.code, "=case");
        EXPECT_EQ(g_lua.safeCall(0, c.numRets), c.answer) << c.code;
        EXPECT_EQ(g_lua.stackSize(), c.stack) << c.code;
        g_lua.clearStack();
    }
    g_lua.loadBuffer("return 1", "=case");
    g_lua.safeCall(0, 2);
    EXPECT_TRUE(g_lua.isNil(-1));
    g_lua.clearStack();
}

TEST_F(LuaScriptsTest, FailedProtectedCallKeepsTheCallersValues)
{
    g_lua.pushString("caller value");
    g_lua.loadBuffer("error('boom')", "=failing");
    LogCapture log;
    try {
        g_lua.safeCall(0, 0);
        FAIL() << "no exception";
    } catch (const LuaException& exception) {
        EXPECT_THAT(exception.what(), StartsWith("LUA ERROR:\nfailing:1: boom\nstack traceback:"));
    }
    // The catcher reports it: the call itself logs nothing.
    EXPECT_EQ(log.text(), "");
    ASSERT_EQ(g_lua.stackSize(), 1);
    EXPECT_EQ(g_lua.popString(), "caller value");
}

TEST_F(LuaScriptsTest, CallFunctionOnAFunction)
{
    run("function pair() return 1, 2 end function one() return 1 end");
    g_lua.getGlobal("one");
    EXPECT_EQ(g_lua.callFunction(0, 1), 1);
    EXPECT_EQ(g_lua.popInteger(), 1);

    g_lua.pushString("caller value");
    g_lua.getGlobal("pair");
    LogCapture log;
    EXPECT_EQ(g_lua.callFunction(0, 1), 1);
    EXPECT_THAT(log.text(), HasSubstr("Protected lua call failed: LUA ERROR: function call didn't return the expected number of results"));
    ASSERT_EQ(g_lua.stackSize(), 2);
    EXPECT_TRUE(g_lua.isNil(-1));
    g_lua.pop(1);
    EXPECT_EQ(g_lua.popString(), "caller value");
}

TEST_F(LuaScriptsTest, CallFunctionOnAFailingFunctionLogsOnceAndLeavesNils)
{
    run("function fails() error('handler broke') end");
    g_lua.getGlobal("fails");
    LogCapture log;
    EXPECT_EQ(g_lua.callFunction(0, 2), 2);
    const std::string text = log.text();
    EXPECT_THAT(text, HasSubstr("Protected lua call failed: LUA ERROR:\ntest:1: handler broke"));
    EXPECT_THAT(text, Not(HasSubstr("Lua exception")));
    ASSERT_EQ(g_lua.stackSize(), 2);
    EXPECT_TRUE(g_lua.isNil(-1) && g_lua.isNil(-2));
    g_lua.clearStack();
}

TEST_F(LuaScriptsTest, CallFunctionOnATableCallsHandlersUntilOneAnswersTrue)
{
    run("calls = '' function handlers(first) return { function(x) calls = calls .. '1' .. x return first end, function(x) calls = calls .. '2' .. x return true end } end");
    for (const bool first : { false, true }) {
        run("calls = ''");
        g_lua.getGlobal("handlers");
        g_lua.pushBoolean(first);
        g_lua.safeCall(1, 1);
        g_lua.pushString("x");
        EXPECT_EQ(g_lua.callFunction(1, 1), 1);
        EXPECT_TRUE(g_lua.popBoolean());
        EXPECT_EQ(g_lua.stackSize(), 0);
        EXPECT_EQ(eval("return calls"), first ? "1x" : "1x2x");
    }
}

TEST_F(LuaScriptsTest, CallFunctionOnATableWithANonFunctionFails)
{
    run("bad = { 1 }");
    g_lua.getGlobal("bad");
    LogCapture log;
    EXPECT_EQ(g_lua.callFunction(0, 0), 0);
    EXPECT_THAT(log.text(), HasSubstr("attempt to call a non function"));
    EXPECT_EQ(g_lua.stackSize(), 0);
}

TEST_F(LuaScriptsTest, CallFunctionOnATableRunsTheHandlersBeforeANonFunction)
{
    struct Case { const char* first; bool failed; const char* calls; };
    const Case cases[] = {
        { "return true", false, "f" },
        { "return false", true, "f" },
        { "", true, "f" },
    };
    for (const auto& c : cases) {
        run(std::string("calls = '' mixed = { function() calls = calls .. 'f' ") + c.first + " end, 'not a function' }");
        g_lua.getGlobal("mixed");
        LogCapture log;
        EXPECT_EQ(g_lua.callFunction(0, 1), 1) << c.first;
        EXPECT_EQ(g_lua.popBoolean(), !c.failed) << c.first;
        EXPECT_EQ(g_lua.stackSize(), 0) << c.first;
        EXPECT_EQ(eval("return calls"), c.calls) << c.first;
        EXPECT_EQ(log.count("attempt to call a non function"), c.failed ? 1 : 0) << c.first;
    }
}

TEST_F(LuaScriptsTest, CallFunctionOnNilIsNoError)
{
    g_lua.pushNil();
    EXPECT_EQ(g_lua.callFunction(0, 1), 1);
    EXPECT_TRUE(g_lua.isNil(-1));
    g_lua.pop(1);
    g_lua.pushNil();
    g_lua.pushInteger(3);
    EXPECT_EQ(g_lua.callFunction(1, -1), 0);
    EXPECT_EQ(g_lua.stackSize(), 0);

    g_lua.pushInteger(5);
    LogCapture log;
    EXPECT_EQ(g_lua.callFunction(0, 0), 0);
    EXPECT_THAT(log.text(), HasSubstr("attempt to call a non function value"));
}

TEST_F(LuaScriptsTest, LoadFunctionWrapsStatementsAndKeepsFunctions)
{
    g_lua.loadFunction("return self + 1");
    g_lua.pushInteger(41);
    g_lua.safeCall(1, 1);
    EXPECT_EQ(g_lua.popInteger(), 42);

    g_lua.loadFunction("function(a, b) return a .. b end");
    g_lua.pushString("a");
    g_lua.pushString("b");
    g_lua.safeCall(2, 1);
    EXPECT_EQ(g_lua.popString(), "ab");
    EXPECT_EQ(eval("return tostring(__func)"), "nil");

    g_lua.loadFunction("");
    EXPECT_TRUE(g_lua.isNil(-1));
    g_lua.pop(1);
}

TEST_F(LuaScriptsTest, EvaluateExpression)
{
    g_lua.evaluateExpression("1 + 2");
    EXPECT_EQ(g_lua.popInteger(), 3);
    g_lua.evaluateExpression("");
    EXPECT_TRUE(g_lua.isNil(-1));
    g_lua.pop(1);
    EXPECT_THROW(g_lua.evaluateExpression("1 +"), LuaException);
    EXPECT_EQ(g_lua.stackSize(), 0);
    EXPECT_EQ(eval("return tostring(__exp)"), "nil");
}

TEST_F(LuaScriptsTest, LuaExceptionTexts)
{
    g_lua.pushInteger(1);
    const LuaException withoutTrace("e", -1);
    EXPECT_STREQ(withoutTrace.what(), "LUA ERROR:\ne");
    EXPECT_EQ(g_lua.stackSize(), 0);

    const LuaException withTrace("e", 0);
    EXPECT_THAT(withTrace.what(), StartsWith("LUA ERROR: e\nstack traceback:"));

    g_lua.pushInteger(1);
    const LuaBadValueCastException cast("nil", "int");
    EXPECT_THAT(cast.what(), StartsWith("LUA ERROR: attempt to cast a 'nil' lua value to 'int'\nstack traceback:"));
    EXPECT_EQ(g_lua.stackSize(), 1);
    g_lua.pop(1);

    EXPECT_THAT(LuaBadNumberOfArgumentsException(2, 3).what(), StartsWith("LUA ERROR: attempt to call a function with wrong number of arguments (expected 2, but got 3)"));
}
