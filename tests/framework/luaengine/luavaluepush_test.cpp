#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include "luacalltestsupport.h"

using LuaValuePushTest = LuaCallTest;

namespace
{
    enum class MessageMode : uint8_t { Say = 1, Whisper = 2 };

    template<typename... T>
    std::function<void()> raise(T... args)
    {
        return [=] { g_lua.callGlobalField("g_test", "onValue", args...); };
    }
}

TEST_F(LuaValuePushTest, ArgumentShapes)
{
    run("g_test = { onValue = function(...) got = serArgs(...) end }");
    const auto creature = makeCreature();
    using Imbuements = std::unordered_map<int32_t, std::tuple<std::string, uint32_t, uint32_t>>;

    struct Case { const char* name; std::function<void()> raise; std::string lua; };
    const Case cases[] = {
        { "no arguments", raise(), "0|" },
        { "numbers and flags", raise(uint8_t(255), uint16_t(65535), int32_t(-5), uint32_t(4000000000u), true, 2.5), "6|255,65535,-5,4000000000,true,2.5" },
        { "enumeration", raise(MessageMode::Whisper), "1|2" },
        { "unsigned 64-bit top bit", raise(uint64_t(0x8000000000000000ull), uint64_t(~0ull)), "2|9.2233720368547758e+18,1.8446744073709552e+19" },
        { "text with zero byte", raise(std::string("a\0b", 3)), "1|\"a\\0b\"" },
        { "C texts", raise(static_cast<const char*>("code::websocket_open"), static_cast<const char*>(nullptr)), "2|\"code::websocket_open\",nil" },
        { "empty vector", raise(std::vector<int>{}), "1|{}" },
        { "vector of vectors", raise(std::vector<std::vector<uint64_t>>{ { 1, 2 }, {} }), "1|{1={1=1,2=2},2={}}" },
        { "tuple in tuple order", raise(std::tuple<uint32_t, bool, std::string, uint16_t>{ 7, false, "t", 9 }), "1|{1=7,2=false,3=\"t\",4=9}" },
        { "empty object in tuple", raise(std::tuple<LuaObjectPtr, std::string>{ nullptr, "x" }), "1|{2=\"x\"}" },
        { "object in tuple", raise(std::tuple<LuaObjectPtr, std::string>{ creature, "x" }), "1|{1=ScriptCreature,2=\"x\"}" },
        { "vector of tuples", raise(std::vector<std::tuple<std::string, uint8_t>>{ { "a", 1 }, { "b", 2 } }), "1|{1={1=\"a\",2=1},2={1=\"b\",2=2}}" },
        { "ordered map", raise(std::map<std::string, std::string>{ { "k", "v" }, { "a", "b" } }), "1|{a=\"b\",k=\"v\"}" },
        { "hashed map of tuples", raise(Imbuements{ { 3, { "i", 1, 2 } } }), "1|{3={1=\"i\",2=1,3=2}}" },
        { "object, empty object", raise(LuaObjectPtr(creature), std::shared_ptr<ScriptCreature>()), "2|ScriptCreature,nil" },
        { "html attribute", raise(std::string("text"), std::string("v"), true, std::string("mod"), std::string("<p/>")), "5|\"text\",\"v\",true,\"mod\",\"<p/>\"" },
        { "child for", raise(std::string("a"), std::string("b"), std::string("c"), uint64_t(3), std::string("d")), "5|\"a\",\"b\",\"c\",3,\"d\"" },
        { "created by html", raise(std::string("div"), std::map<std::string, std::string>{ { "id", "x" } }, std::string("m"), std::string("h")), "4|\"div\",{id=\"x\"},\"m\",\"h\"" },
        { "http progress", raise(1, std::string("http://x"), 50, 1024), "4|1,\"http://x\",50,1024" },
    };
    for (const auto& c : cases) {
        run("got = nil");
        c.raise();
        EXPECT_EQ(global("got"), c.lua) << c.name;
        EXPECT_EQ(g_lua.stackSize(), 0) << c.name;
    }
}

TEST_F(LuaValuePushTest, PushValuesAnswersTheCount)
{
    EXPECT_EQ(g_lua.pushValues(), 0);
    EXPECT_EQ(g_lua.pushValues(1, std::string("a"), std::vector<int>{ 1 }), 3);
    EXPECT_EQ(g_lua.stackSize(), 3);
    EXPECT_TRUE(g_lua.isTable(-1));
    g_lua.pop(3);
}
