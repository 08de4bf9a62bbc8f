#include <memory>
#include <thread>

#include <gmock/gmock.h>

#include "luacalltestsupport.h"

using ::testing::HasSubstr;

using LuaObjectCallTest = LuaCallTest;

namespace
{
    // Counts the lookups that reach the class tables: every field read of an
    // object that finds neither a getter nor a field ends there.
    void countClassLookups()
    {
        g_lua.runBuffer("lookups = {} setmetatable(LuaObject, { __index = function(_, k) lookups[k] = (lookups[k] or 0) + 1 end })", "=count");
    }

    int lookups(const std::string& field)
    {
        g_lua.getGlobalField("lookups", field);
        return static_cast<int>(g_lua.popInteger());
    }
}

TEST_F(LuaObjectCallTest, MissingFieldIsLookedUpOnceAndRearmedByAnAssignment)
{
    countClassLookups();
    const auto creature = makeCreature();

    creature->callLuaField("onAppear");
    creature->callLuaField("onAppear");
    creature->callLuaField("onAppear", 1, std::string("x"));
    EXPECT_EQ(lookups("onAppear"), 1);
    EXPECT_EQ(creature->recorded("onAppear"), 0);

    run("creature.onAppear = function(self, a) appeared = (appeared or 0) + 1 end");
    EXPECT_EQ(creature->recorded("onAppear"), 1);
    creature->callLuaField("onAppear");
    creature->callLuaField("onAppear");
    EXPECT_EQ(global("appeared"), "2");

    // Set to nil again: still looked up on every raise, never skipped.
    run("creature.onAppear = nil");
    creature->callLuaField("onAppear");
    creature->callLuaField("onAppear");
    EXPECT_EQ(lookups("onAppear"), 3);
    EXPECT_EQ(creature->recorded("onAppear"), 1);
    EXPECT_EQ(g_lua.stackSize(), 0);
}

TEST_F(LuaObjectCallTest, OnlyAssignedEventNamesOnTheObjectItselfRearm)
{
    const auto creature = makeCreature();
    const auto other = makeCreature("other");
    for (const char* field : { "onDeath", "o", "xonDeath" })
        creature->callLuaField(field);
    other->callLuaField("onDeath");

    run(R"(
        creature.o = function() hit = 'o' end
        creature.xonDeath = function() hit = 'x' end
        LuaObject.getFieldsTable(creature).onDeath = function() hit = 'table' end
        other.onDeath = function() hit = 'other' end
    )");
    EXPECT_EQ(creature->recorded("o"), 0);
    EXPECT_EQ(creature->recorded("xonDeath"), 0);
    creature->callLuaField("o");
    creature->callLuaField("xonDeath");
    creature->callLuaField("onDeath");
    EXPECT_EQ(global("hit"), "");
    other->callLuaField("onDeath");
    EXPECT_EQ(global("hit"), "other");
}

TEST_F(LuaObjectCallTest, HandlerTableStopsAtTheFirstTrueAnswer)
{
    const auto creature = makeCreature();
    run(R"(
        calls = ''
        creature.onWalk = {
            function(self, a) calls = calls .. 'a' .. a return false end,
            function(self, a) calls = calls .. 'b' .. a return true end,
            function(self, a) calls = calls .. 'c' .. a return true end,
        }
    )");
    g_lua.pushInteger(7);
    EXPECT_EQ(creature->luaCallLuaField("onWalk", 1), 1);
    EXPECT_TRUE(g_lua.popBoolean());
    EXPECT_EQ(global("calls"), "a1b1");
    EXPECT_EQ(g_lua.popInteger(), 7);

    run("calls = '' creature.onWalk = { function(self) calls = calls .. 'x' end, function(self) calls = calls .. 'y' end }");
    EXPECT_FALSE(creature->callLuaField<bool>("onWalk"));
    EXPECT_EQ(global("calls"), "xy");
    creature->callLuaField("onWalk");
    EXPECT_EQ(g_lua.stackSize(), 0);
}

TEST_F(LuaObjectCallTest, ResultCountsLeaveTheStackAsItWas)
{
    const auto creature = makeCreature();
    struct Case { const char* handler; int results; const char* logged; };
    const Case cases[] = {
        { "nil", -1, nullptr },
        { "function(self) end", 0, nullptr },
        { "function(self) return 1, 'two' end", 2, nullptr },
        { "42", 0, "attempt to call a non function value" },
        { "function(self) error('boom') end", 0, "boom" },
        { "{ function(self) return 1, 2 end }", 0, "didn't return the expected number of results" },
    };
    for (const auto& c : cases) {
        run(std::string("creature.onSetup = ") + c.handler);
        g_lua.pushString("sentinel");
        LogCapture log;
        EXPECT_EQ(creature->luaCallLuaField("onSetup"), c.results) << c.handler;
        ASSERT_EQ(g_lua.stackSize(), 1 + std::max(c.results, 0)) << c.handler;
        if (c.results == 2) {
            EXPECT_EQ(g_lua.popString(), "two");
            EXPECT_EQ(g_lua.popInteger(), 1);
        }
        EXPECT_EQ(g_lua.popString(), "sentinel") << c.handler;
        if (c.logged) {
            EXPECT_THAT(log.text(), HasSubstr("Protected lua call failed: ")) << c.handler;
            EXPECT_THAT(log.text(), HasSubstr(c.logged)) << c.handler;
        } else {
            EXPECT_EQ(log.text(), "") << c.handler;
        }
    }
}

TEST_F(LuaObjectCallTest, FailingHandlerStaysRecordedPresent)
{
    const auto creature = makeCreature();
    run("failures = 0 creature.onConnect = function() failures = failures + 1 error('no') end");
    LogCapture log;
    creature->callLuaField("onConnect");
    creature->callLuaField("onConnect");
    EXPECT_EQ(global("failures"), "2");
    EXPECT_EQ(creature->recorded("onConnect"), 1);
    EXPECT_EQ(log.count("Protected lua call failed: "), 2);
    EXPECT_EQ(g_lua.stackSize(), 0);
}

TEST_F(LuaObjectCallTest, HandlerReceivesTheObjectThenTheArguments)
{
    const auto creature = makeCreature();
    run("creature.onChangeName = function(...) got = serArgs(...) return 'ignored', 'too' end");
    creature->callLuaField("onChangeName", std::string("new"), std::string("old"));
    EXPECT_EQ(global("got"), "3|ScriptCreature,\"new\",\"old\"");
    EXPECT_EQ(g_lua.stackSize(), 0);
}

TEST_F(LuaObjectCallTest, UncachedFormLooksUpEveryRaiseAndKeepsNoRecord)
{
    const auto creature = makeCreature();
    creature->callLuaFieldUncached("onPositionChange", 1, 2);
    EXPECT_EQ(creature->recordSize(), 0u);
    run("creature.data = 1 LuaObject.getFieldsTable(creature).onPositionChange = function(self, a, b) moved = a + b end");
    creature->callLuaFieldUncached("onPositionChange", 1, 2);
    EXPECT_EQ(global("moved"), "3");
    EXPECT_EQ(g_lua.stackSize(), 0);
}

TEST_F(LuaObjectCallTest, ResultFormsConvertTheLastResult)
{
    const auto creature = makeCreature();
    EXPECT_EQ(creature->callLuaField<std::string>("getLoginExtendedData"), "");
    run("creature.getLoginExtendedData = function() return 'first', 'data' end");
    EXPECT_EQ(creature->callLuaField<std::string>("getLoginExtendedData"), "data");
    run("creature.onCheck = function() return true, nil end");
    EXPECT_FALSE(creature->callLuaField<bool>("onCheck"));
    EXPECT_EQ(g_lua.stackSize(), 0);

    run("creature.getCount = function() return 1, {} end");
    g_lua.pushString("sentinel");
    EXPECT_THROW(creature->callLuaField<int>("getCount"), LuaBadValueCastException);
    EXPECT_EQ(g_lua.popString(), "sentinel");
    EXPECT_EQ(g_lua.stackSize(), 0);
}

TEST_F(LuaObjectCallTest, WrongThreadIsRefusedWithoutTouchingLuaOrTheRecord)
{
    const auto creature = makeCreature();
    run("creature.onAppear = function() called = true end");
    g_lua.recordLuaThread();
    LogCapture log;
    int answer = -2;
    std::thread([&] {
        creature->callLuaField("onAppear");
        creature->callLuaField("onDisappear");
        answer = creature->luaCallLuaField("onAppear");
    }).join();
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(log.count("LuaCallLuaField(onAppear) is being called outside the context of the lua call."), 2);
    EXPECT_EQ(log.count("LuaCallLuaField(onDisappear) is being called outside the context of the lua call."), 1);
    EXPECT_EQ(global("called"), "");
    EXPECT_EQ(creature->recordSize(), 1u);  // only the script's assignment

    // The Lua thread itself passes.
    creature->callLuaField("onAppear");
    EXPECT_EQ(global("called"), "true");

    // While none is recorded (start-up, after the main loop) only the
    // process's first thread, which then runs Lua, passes.
    g_lua.clearLuaThread();
    run("called = nil");
    LogCapture unrecorded;
    std::thread([&] { answer = creature->luaCallLuaField("onAppear"); }).join();
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(unrecorded.count("LuaCallLuaField(onAppear) is being called outside the context of the lua call."), 1);
    EXPECT_EQ(global("called"), "");
    creature->callLuaField("onAppear");
    EXPECT_EQ(global("called"), "true");
}

TEST_F(LuaObjectCallTest, CallsAreTimedUnderClassAndFieldWhileStatisticsRecord)
{
    const auto creature = makeCreature();
    run("creature.onAppear = function() sleepMs(2) end");
    g_stats.clearAll();
    creature->callLuaField("onAppear");
    EXPECT_EQ(g_stats.get(4, 10, false), "");

    g_stats.resume();
    creature->callLuaField("onAppear");
    creature->callLuaField("onAppear");
    EXPECT_THAT(g_stats.get(4, 10, false), HasSubstr("\nScriptCreature:onAppear|2|"));
    EXPECT_THAT(g_stats.getSlow(4, 10, 0, false), HasSubstr("ScriptCreature:onAppear"));
}

TEST_F(LuaObjectCallTest, RaiseInsideTheConstructorWarnsAndRecordsMissing)
{
    LogCapture log;
    const auto creature = std::make_shared<ScriptCreature>(true);
    EXPECT_THAT(log.text(), HasSubstr("(ScriptCreature):luaCallLuaField: Calling lua during object construction is not allowed."));
    EXPECT_EQ(creature->recorded("onCreate"), 0);
    EXPECT_EQ(g_lua.stackSize(), 0);
}

TEST(LuaObjectSelf, SharedFromThisNeedsAnOwner)
{
    struct Probe : LuaObject
    {
        Probe() { EXPECT_THROW(sharedFromThis<Probe>(), std::bad_weak_ptr); }
    };
    auto probe = std::make_shared<Probe>();
    EXPECT_EQ(probe->getUseCount(), 1);
    std::shared_ptr<Probe> again = probe->sharedFromThis<Probe>();
    EXPECT_EQ(again.get(), probe.get());
    EXPECT_EQ(probe->getUseCount(), 2);
    std::weak_ptr<Probe> weak = probe;
    probe.reset();
    EXPECT_FALSE(weak.expired());
    again.reset();
    EXPECT_TRUE(weak.expired());
}

// A raised event reads its handler as a script's field read does: a field
// getter first, then the object's own field, then the class methods; the
// handler gets the object itself, the same value on every raise.
TEST_F(LuaObjectCallTest, HandlerIsReadAsTheObjectsIndexReadsIt)
{
    const auto creature = makeCreature();
    run("calls = {}");
    run("function ScriptCreature.onTurn(self, n) table.insert(calls, 'method ' .. n) end");
    creature->callLuaFieldUncached("onTurn", 1);
    run("creature.onTurn = function(self, n) table.insert(calls, 'field ' .. n .. ' ' .. tostring(self == creature)) end");
    creature->callLuaFieldUncached("onTurn", 2);
    run("ScriptCreature_fieldmethods.get_onTurn = function(self)"
        "  return function(s, n) table.insert(calls, 'getter ' .. n) end end");
    creature->callLuaFieldUncached("onTurn", 3);
    run("ScriptCreature_fieldmethods.get_onTurn = nil");
    run("seen = {} creature.onSee = function(self) table.insert(seen, self) end");
    creature->callLuaField("onSee");
    creature->callLuaField("onSee");
    EXPECT_EQ(eval("return table.concat(calls, ', ')"), "method 1, field 2 true, getter 3");
    EXPECT_EQ(eval("return tostring(#seen == 2 and rawequal(seen[1], seen[2]))"), "true");
}

// The names a call reads are kept between calls: the same names reach the
// same handlers as the object changes, and a field table that a script gave
// a metatable is still read through it.
TEST_F(LuaObjectCallTest, KeptNamesFollowTheHandlersAndTheFieldTablesMetatable)
{
    const auto creature = makeCreature();
    const auto other = makeCreature("other");
    run("calls = {} creature.onStep = function(self) table.insert(calls, 'one') end");
    creature->callLuaFieldUncached("onStep");
    run("creature.onStep = function(self) table.insert(calls, 'two') end");
    creature->callLuaFieldUncached("onStep");
    run("other.onStep = function(self) table.insert(calls, tostring(self == other)) end");
    other->callLuaFieldUncached("onStep");
    run("setmetatable(LuaObject.getFieldsTable(creature), { __index = function(_, k) return function() table.insert(calls, 'meta ' .. k) end end })");
    creature->callLuaFieldUncached("onJump");
    EXPECT_EQ(eval("return table.concat(calls, ', ')"), "one, two, true, meta onJump");
    EXPECT_EQ(g_lua.stackSize(), 0);
}
