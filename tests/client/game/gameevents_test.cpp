#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <client/base/luagamevalues.h>
#include <client/game/session/game.h>

#include "framework/luaengine/luacalltestsupport.h"

// Events of the scripts' g_game table, raised as the model and the protocol
// raise them, with handlers written in Lua.
class GameEventTest : public LuaCallTest
{
};

TEST_F(GameEventTest, ArgumentsReachTheHandlerInTheirLuaForms)
{
    run("g_game = { onProbe = function(...) seen = serArgs(...) end }");
    const std::string withNul("a\0b", 3);
    const char* none = nullptr;
    struct Case
    {
        std::function<void()> raise;
        const char* expected;
    };
    const Case cases[] = {
        { [] { Game::raise("onProbe", uint32_t{ 0xFFFFFFFF }, int32_t{ -1 }, uint16_t{ 65535 }, uint8_t{ 255 }); }, "4|4294967295,-1,65535,255" },
        { [] { Game::raise("onProbe", true, 0.5, 2.5f); }, "3|true,0.5,2.5" },
        { [&] { Game::raise("onProbe", withNul, std::string_view("view"), none, "text"); }, "4|\"a\\0b\",\"view\",nil,\"text\"" },
        { [] { Game::raise("onProbe", std::vector<uint32_t>{ 3, 0xFFFFFFFF }, std::vector<std::string>{}); }, "2|{1=3,2=4294967295},{}" },
        { [] { Game::raise("onProbe", std::tuple<uint8_t, std::string, bool>{ 7, "x", false }); }, "1|{1=7,2=\"x\",3=false}" },
        { [] { Game::raise("onProbe", std::map<std::string, uint16_t>{ { "a", 1 }, { "b", 2 } }, std::map<uint8_t, std::string>{ { 9, "n" } }); }, "2|{a=1,b=2},{9=\"n\"}" },
        { [] { Game::raise("onProbe"); }, "0|" },
    };
    for (const auto& c : cases) {
        run("seen = nil");
        c.raise();
        EXPECT_EQ(global("seen"), c.expected);
        EXPECT_EQ(g_lua.stackSize(), 0);
    }
}

TEST_F(GameEventTest, AHandlerTableStopsAtTheFirstHandlerAnsweringTrue)
{
    run(R"(
        calls = ''
        g_game = { onTeleport = {
            function(a) calls = calls .. 'first' .. a return true end,
            function(a) calls = calls .. 'second' .. a end,
        } }
    )");
    Game::raise("onTeleport", 1);
    EXPECT_EQ(global("calls"), "first1");
    EXPECT_EQ(g_lua.stackSize(), 0);

    // A handler answering nothing hands on to the next one.
    run("calls = '' g_game.onTeleport = { function() calls = calls .. 'a' end, function() calls = calls .. 'b' end }");
    Game::raise("onTeleport");
    EXPECT_EQ(global("calls"), "ab");
}

TEST_F(GameEventTest, AFailingHandlerLogsOneErrorLineAndTheCallerGoesOn)
{
    run("g_game = { onTextMessage = function() error('handler broke') end }");
    LogCapture log;
    Game::raise("onTextMessage", std::string("hello"));
    const std::string text = log.text();
    EXPECT_EQ(text.find("Lua exception: "), std::string::npos) << text;
    EXPECT_NE(text.find("Protected lua call failed: LUA ERROR:"), std::string::npos) << text;
    EXPECT_NE(text.find("handler broke"), std::string::npos) << text;
    EXPECT_EQ(g_lua.stackSize(), 0);

    // The next raise reaches a repaired handler.
    run("g_game.onTextMessage = function(t) seen = t end");
    Game::raise("onTextMessage", std::string("again"));
    EXPECT_EQ(global("seen"), "again");
}

TEST_F(GameEventTest, ACallFromAWorkerIsRefusedWhetherOrNotALuaThreadIsRecorded)
{
    run("g_game = { onPing = function() called = true end }");
    const char* warning = "CallGlobalField(g_game, onPing) is being called outside the context of the lua call.";
    for (const bool recorded : { true, false }) {
        if (recorded)
            g_lua.recordLuaThread();
        else
            g_lua.clearLuaThread();
        LogCapture log;
        std::thread([] { Game::raise("onPing"); }).join();
        EXPECT_EQ(log.count(warning), 1) << recorded;
        EXPECT_EQ(global("called"), "") << recorded;
    }
}

TEST_F(GameEventTest, AHandlerSetAfterTheFirstRaiseIsCalled)
{
    LogCapture log;
    Game::raise("onGameStart");  // g_game is not bound yet: nothing, silently
    run("g_game = {}");
    Game::raise("onGameStart");
    run("g_game.onGameStart = function() starts = (starts or 0) + 1 end");
    Game::raise("onGameStart");
    Game::raise("onGameStart");
    EXPECT_EQ(global("starts"), "2");
    EXPECT_EQ(log.text(), "");

    // The same on an object event: the first raise found no handler.
    const auto creature = makeCreature();
    creature->callLuaField("onAppear");
    run("creature.onAppear = function() appeared = true end");
    creature->callLuaField("onAppear");
    EXPECT_EQ(global("appeared"), "true");
}

TEST_F(GameEventTest, GameValuesReachTheHandlerInTheirForms)
{
    run("g_game = { onProbe = function(...) seen = serArgs(...) end }");
    Game::raise("onProbe", Position(1, 2, 3), Position(), std::vector<Position>{ { 4, 5, 6 } }, Light{ 1, 2 });
    EXPECT_EQ(global("seen"), "4|{x=1,y=2,z=3},nil,{1={x=4,y=5,z=6}},{color=2,intensity=1}");
}
