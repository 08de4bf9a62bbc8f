#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "luatestsupport.h"

using LuaCallbackReleaseTest = LuaStateTest;

// A native callable that holds a Lua function and dies on another thread
// leaves its registry reference to the Lua thread, which releases it next time.
TEST_F(LuaCallbackReleaseTest, AReferenceGivenUpOffTheLuaThreadIsReleasedOnIt)
{
    g_lua.recordLuaThread();
    run("calls = 0");
    g_lua.loadBuffer("return function() calls = calls + 1 end", "=test");
    g_lua.safeCall(0, 1);
    auto callback = std::make_unique<std::function<void()>>();
    ASSERT_TRUE(luavalue_cast(-1, *callback));
    g_lua.pop(1);
    g_lua.collectGarbage();
    (*callback)();
    EXPECT_EQ(eval("return tostring(calls)"), "1");

    std::thread([&] { callback.reset(); }).join();
    EXPECT_EQ(LuaCallback::pendingCount(), 1u);
    LuaCallback::releasePending();
    EXPECT_EQ(LuaCallback::pendingCount(), 0u);
    g_lua.clearLuaThread();
}
