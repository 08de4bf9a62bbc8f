#include <memory>
#include <utility>

#include <gtest/gtest.h>

#include <framework/core/event.h>

#include "luatestsupport.h"

using EventObjectTest = LuaStateTest;

BRISQUEL_LUA_CLASS_TEXT(Event);

TEST_F(EventObjectTest, ScriptsHoldEventsAndTheirFields)
{
    g_lua.registerClass<Event>();
    int runs = 0;
    const auto event = std::make_shared<Event>("Named", [&runs] { ++runs; });
    g_lua.pushObject(event);
    g_lua.setGlobal("event");
    EXPECT_EQ(eval("event.note = 'kept' return event:getClassName() .. ':' .. event.note"), "Event:kept");
    EXPECT_EQ(event->getUseCount(), 2);
    event->execute();
    event->execute();
    EXPECT_EQ(runs, 1);
}

TEST_F(EventObjectTest, MovedEventKeepsItsFieldsAndAnEmptyCallbackDoesNothing)
{
    Event first("First", nullptr);
    g_lua.pushString("value");
    first.setScriptField("data");
    Event moved(std::move(first));
    EXPECT_FALSE(first.hasScriptField("data"));
    EXPECT_TRUE(moved.hasScriptField("data"));
    moved.execute();
    EXPECT_FALSE(moved.isExecuted());
    EXPECT_EQ(g_lua.stackSize(), 0);
}
