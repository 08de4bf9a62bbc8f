#include <thread>

#include <gmock/gmock.h>

#include "luacalltestsupport.h"

using ::testing::HasSubstr;

using LuaGlobalCallTest = LuaCallTest;

TEST_F(LuaGlobalCallTest, MissingGlobalOrFieldCallsNothingAndLogsNothing)
{
    LogCapture log;
    g_lua.pushString("sentinel");
    g_lua.callGlobalField("g_game", "onGameStart");
    EXPECT_FALSE(g_lua.callGlobalField<bool>("g_app", "onClose"));
    EXPECT_EQ(g_lua.luaCallGlobalField("g_game", "onPing"), 0);
    run("g_game = {}");
    g_lua.callGlobalField("g_game", "onPing", 1, std::string("x"));
    EXPECT_EQ(g_lua.luaCallGlobalField("g_game", "onPing"), 0);
    EXPECT_EQ(g_lua.popString(), "sentinel");
    EXPECT_EQ(g_lua.stackSize(), 0);
    EXPECT_EQ(log.text(), "");
}

TEST_F(LuaGlobalCallTest, BooleanHookIsTheTruthOfTheLastResult)
{
    struct Case { const char* body; bool result; };
    const Case cases[] = {
        { "", false },
        { "return nil", false },
        { "return false", false },
        { "return 0", true },
        { "return ''", true },
        { "return true, false", false },
        { "return 1, 2, true", true },
        { "error('refused')", false },
    };
    LogCapture log;
    for (const auto& c : cases) {
        run(std::string("g_app = { onClose = function() ") + c.body + " end }");
        g_lua.pushString("sentinel");
        EXPECT_EQ(g_lua.callGlobalField<bool>("g_app", "onClose"), c.result) << c.body;
        EXPECT_EQ(g_lua.popString(), "sentinel") << c.body;
        EXPECT_EQ(g_lua.stackSize(), 0) << c.body;
    }
}

TEST_F(LuaGlobalCallTest, VoidEventDropsEveryResultAndAnswersTheCount)
{
    run("g_game = { onTextMessage = function(mode, text) got = serArgs(mode, text) return 1, 2, 3 end, onLoginError = 'text' }");
    g_lua.callGlobalField("g_game", "onTextMessage", uint8_t(17), std::string("hello"));
    EXPECT_EQ(global("got"), "2|17,\"hello\"");
    EXPECT_EQ(g_lua.stackSize(), 0);
    EXPECT_EQ(g_lua.luaCallGlobalField("g_game", "onTextMessage", 1, std::string()), 3);
    g_lua.pop(3);

    LogCapture log;
    g_lua.callGlobalField("g_game", "onLoginError", std::string("x"));
    EXPECT_THAT(log.text(), HasSubstr("Protected lua call failed: "));
    EXPECT_EQ(g_lua.stackSize(), 0);
}

TEST_F(LuaGlobalCallTest, ObjectResultOfACreateFunction)
{
    run(R"(
        UIRadioGroup = { create = function() return 'ignored', creature end }
        Plain = { create = function() return 5 end }
        Empty = { create = function() end }
    )");
    const auto creature = makeCreature();
    EXPECT_EQ(g_lua.callGlobalField<std::shared_ptr<ScriptCreature>>("UIRadioGroup", "create"), creature);
    EXPECT_EQ(g_lua.callGlobalField<std::shared_ptr<ScriptCreature>>("Empty", "create"), nullptr);
    EXPECT_EQ(g_lua.callGlobalField<std::shared_ptr<ScriptCreature>>("Missing", "create"), nullptr);
    EXPECT_THROW(g_lua.callGlobalField<std::shared_ptr<ScriptCreature>>("Plain", "create"), LuaBadValueCastException);
    EXPECT_EQ(g_lua.stackSize(), 0);
}

TEST_F(LuaGlobalCallTest, WrongThreadIsRefusedWithTheExactWarning)
{
    run("g_game = { onLogin = function() called = true end } g_app = { onExit = function() return true end }");
    g_lua.recordLuaThread();
    LogCapture log;
    bool exitAnswer = true;
    std::thread([&] {
        g_lua.callGlobalField("g_game", "onLogin");
        exitAnswer = g_lua.callGlobalField<bool>("g_app", "onExit");
    }).join();
    EXPECT_FALSE(exitAnswer);
    EXPECT_EQ(log.count("CallGlobalField(g_game, onLogin) is being called outside the context of the lua call."), 1);
    EXPECT_EQ(log.count("CallGlobalField(g_app, onExit) is being called outside the context of the lua call."), 1);
    EXPECT_EQ(global("called"), "");
    EXPECT_TRUE(g_lua.callGlobalField<bool>("g_app", "onExit"));

    // With no Lua thread recorded only the process's first thread passes.
    g_lua.clearLuaThread();
    LogCapture unrecorded;
    std::thread([&] { g_lua.callGlobalField("g_game", "onLogin"); }).join();
    EXPECT_EQ(unrecorded.count("CallGlobalField(g_game, onLogin) is being called outside the context of the lua call."), 1);
    EXPECT_EQ(global("called"), "");
    g_lua.callGlobalField("g_game", "onLogin");
    EXPECT_EQ(global("called"), "true");
}

TEST_F(LuaGlobalCallTest, CallsAreTimedUnderGlobalAndField)
{
    run("g_game = { onTextMessage = function() sleepMs(2) end }");
    g_stats.clearAll();
    g_stats.resume();
    g_lua.callGlobalField("g_game", "onTextMessage", 1, std::string("a"));
    EXPECT_THAT(g_stats.get(4, 10, false), HasSubstr("\ng_game:onTextMessage|1|"));
    g_stats.pause();
    g_lua.callGlobalField("g_game", "onTextMessage", 1, std::string("a"));
    EXPECT_THAT(g_stats.get(4, 10, false), HasSubstr("\ng_game:onTextMessage|1|"));
}

TEST_F(LuaGlobalCallTest, RaisingIndexHookIsLoggedInsteadOfEndingTheProcess)
{
    LogCapture log;
    run("g_game = setmetatable({}, { __index = function() error('no fields here') end })");
    g_lua.pushString("sentinel");
    g_lua.callGlobalField("g_game", "onGameStart");
    EXPECT_FALSE(g_lua.callGlobalField<bool>("g_game", "onClose"));
    EXPECT_EQ(g_lua.popString(), "sentinel");
    EXPECT_EQ(g_lua.stackSize(), 0);
    EXPECT_THAT(log.text(), HasSubstr("no fields here"));
}

// Raw values are read first; a global or a field that only an "__index" hook
// gives (a lazily made table, a strict-globals guard) is still reached.
TEST_F(LuaGlobalCallTest, GlobalsAndFieldsGivenOnlyByIndexHooksAreCalled)
{
    run(R"(
        calls = ''
        local fields = { __index = function(_, f) return function() calls = calls .. 'hook ' .. f .. ';' end end }
        setmetatable(_G, { __index = function(_, k)
            if k == 'g_lazy' then return setmetatable({ onRaw = function() calls = calls .. 'raw;' end }, fields) end
        end })
        g_plain = setmetatable({ onRaw = function() calls = calls .. 'plain;' end }, fields)
    )");
    for (int round = 0; round < 2; ++round) {
        g_lua.callGlobalField("g_lazy", "onRaw");
        g_lua.callGlobalField("g_lazy", "onOther");
        g_lua.callGlobalField("g_plain", "onRaw");
        g_lua.callGlobalField("g_plain", "onOther");
    }
    EXPECT_EQ(global("calls"), "raw;hook onOther;plain;hook onOther;raw;hook onOther;plain;hook onOther;");
    EXPECT_EQ(g_lua.stackSize(), 0);
    run("setmetatable(_G, nil)");
}
