#include <functional>
#include <string>
#include <thread>

#include <gmock/gmock.h>

#include <framework/luaengine/scriptlogcallback.h>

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

// A miss is answered without reading the tables again only while nothing
// could have set the handler: every way of setting it after two raises that
// found it missing is seen by the next raise.
TEST_F(LuaGlobalCallTest, AHandlerSetAfterRaisesFoundItMissingIsCalledHoweverItWasSet)
{
    const auto raiseLate = [] { g_lua.callGlobalField("g_game", "onLate"); };
    g_lua.bindGlobalFunction("raiseLate", [raiseLate](LuaInterface*) {
        raiseLate();
        return 0;
    });
    // Registry references, read raw, so that only the setting itself is native.
    struct Refs
    {
        int game;
        int handler;
        int hook;     // a metatable whose __index holds the handler
        int handling; // a g_game table holding it
    };
    const auto refOf = [](const std::string& expression) {
        g_lua.loadBuffer("return " + expression, "=ref");
        g_lua.safeCall(0, 1);
        return g_lua.ref();
    };
    struct Case
    {
        const char* name;
        std::function<void(const Refs&)> set;
        std::function<void()> prepare = nullptr; // before the raises that find the handler missing
    };
    const Case cases[] = {
        { "an assignment", [this](const Refs&) { run("g_game.onLate = late"); } },
        { "rawset", [this](const Refs&) { run("rawset(g_game, 'onLate', late)"); } },
        { "an __index hook", [this](const Refs&) { run("setmetatable(g_game, { __index = { onLate = late } })"); } },
        { "a new g_game", [this](const Refs&) { run("g_game = { onLate = late }"); } },
        { "a hook of the globals", [this](const Refs&) { run("g_game = nil setmetatable(_G, { __index = { g_game = { onLate = late } } })"); } },
        { "a native field write", [](const Refs& refs) {
             g_lua.getRef(refs.game);
             g_lua.getRef(refs.handler);
             g_lua.setField("onLate");
             g_lua.pop(1);
         } },
        { "a native raw write", [](const Refs& refs) {
             g_lua.getRef(refs.game);
             g_lua.pushString("onLate");
             g_lua.getRef(refs.handler);
             g_lua.rawSet();
             g_lua.pop(1);
         } },
        { "a native metatable", [](const Refs& refs) {
             g_lua.getRef(refs.game);
             g_lua.getRef(refs.hook);
             g_lua.setMetatable();
             g_lua.pop(1);
         } },
        { "a native global", [](const Refs& refs) {
             g_lua.getRef(refs.handling);
             g_lua.setGlobal("g_game");
         } },
        { "a script between two raises of one script call", [this](const Refs&) { run("raiseLate() g_game.onLate = late raiseLate() g_game.onLate = nil"); } },
        { "a log callback",
          [](const Refs&) {
              ::testing::internal::CaptureStdout();
              g_logger.info("set it");
              ::testing::internal::GetCapturedStdout();
          },
          [] {
              g_lua.loadBuffer("return function() g_game.onLate = late end", "=callback");
              g_lua.safeCall(0, 1);
              g_logger.setOnLog(ScriptLogCallback(-1));
              g_lua.pop(1);
          } },
        { "a finaliser", [](const Refs&) { g_lua.collectGarbage(); },
          [this] { run("collectgarbage('stop') local p = newproxy(true) getmetatable(p).__gc = function() g_game.onLate = late end p = nil"); } },
    };
    for (const auto& c : cases) {
        run("setmetatable(_G, nil) g_game = {} calls = 0 late = function() calls = calls + 1 end");
        const Refs refs{ refOf("g_game"), refOf("late"), refOf("{ __index = { onLate = late } }"), refOf("{ onLate = late }") };
        if (c.prepare)
            c.prepare();
        raiseLate();
        raiseLate();
        c.set(refs);
        raiseLate();
        EXPECT_EQ(global("calls"), "1") << c.name;
        g_logger.setOnLog(nullptr);
        run("collectgarbage('restart')");
        for (const int ref : { refs.game, refs.handler, refs.hook, refs.handling })
            g_lua.unref(ref);
    }
    run("setmetatable(_G, nil)");
    EXPECT_EQ(g_lua.stackSize(), 0);
}
