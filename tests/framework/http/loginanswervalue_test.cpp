#include <gtest/gtest.h>

#include <framework/http/loginanswervalue.h>

#include "framework/luaengine/luatestsupport.h"

namespace
{
    // Writes a Lua value out with its keys sorted: a table as its length and
    // members, a string quoted, the light userdata of JSON null as null.
    constexpr const char* Render = R"(
        function render(v)
          if type(v) == "userdata" then return "null" end
          if type(v) == "string" then return string.format("%q", v) end
          if type(v) ~= "table" then return tostring(v) end
          local keys = {}
          for k in pairs(v) do keys[#keys + 1] = k end
          table.sort(keys, function(a, b) return type(a) .. tostring(a) < type(b) .. tostring(b) end)
          local parts = { "#" .. #v }
          for _, k in ipairs(keys) do
            parts[#parts + 1] = (type(k) == "number" and "[" .. k .. "]" or string.format("%q", k)) .. "=" .. render(v[k])
          end
          return "{" .. table.concat(parts, " ") .. "}"
        end)";

    class LoginAnswerValueTest : public LuaStateTest
    {
    protected:
        void SetUp() override
        {
            LuaStateTest::SetUp();
            run(Render);
        }

        // The value pushed as Lua builds it, written out; "none" when it did not decode.
        std::string pushed(const std::optional<LoginAnswerValue>& value)
        {
            if (!value)
                return "none";
            const int top = g_lua.stackSize();
            EXPECT_EQ(value->push(), 1);
            EXPECT_EQ(g_lua.stackSize(), top + 1);
            g_lua.setGlobal("pushed");
            return eval("return render(pushed)");
        }
    };
}

TEST_F(LoginAnswerValueTest, TablesHoldWhatTheTextHolds)
{
    struct Case
    {
        std::string text;
        std::string lua;
    };
    const std::vector<Case> cases = {
        { R"({"b":[1,2.5,-3e2,true,false],"a":"x\u00e9\n\"","c":{},"1":"one","d":[]})",
          R"({#0 "1"="one" "a"="x)" "\xC3\xA9" R"(\
\"" "b"={#5 [1]=1 [2]=2.5 [3]=-300 [4]=true [5]=false} "c"={#0} "d"={#0}})" },
        // null keeps its place in a list and its member in an object.
        { R"([null,1,null])", "{#3 [1]=null [2]=1 [3]=null}" },
        { R"({"a":null})", R"({#0 "a"=null})" },
        { R"("a\u0000b")", R"("a\0b")" },
        { "18446744073709551615", "1.844674407371e+19" },
        { "-9223372036854775808", "-9.2233720368548e+18" },
        { R"("\ud83d\ude00")", "\"\xF0\x9F\x98\x80\"" },
        { "[[[]]]", "{#1 [1]={#1 [1]={#0}}}" },
        // A key given twice counts as its last.
        { R"({"k":1,"k":2})", R"({#0 "k"=2})" },
        { std::string(64, '[') + std::string(64, ']'), "" },
        // Not one JSON value, or deeper than its bound.
        { std::string(65, '[') + std::string(65, ']'), "none" },
        { "[1,", "none" },
        { "1 2", "none" },
        { "", "none" },
        { "{\"a\":1} // comment", "none" },
        { "[\"\xff\"]", "none" },
    };
    for (const Case& c : cases) {
        const std::string lua = pushed(LoginAnswerValue::decode(c.text));
        if (c.lua.empty())
            EXPECT_EQ(lua.substr(0, 4), "{#1 ") << c.text.substr(0, 40);
        else
            EXPECT_EQ(lua, c.lua) << c.text.substr(0, 40);
    }
}

TEST_F(LoginAnswerValueTest, AnObjectOfTextsAndItsRelease)
{
    std::optional<LoginAnswerValue> value = LoginAnswerValue::object({ { "session", R"({"sessionkey":"k"})" }, { "worlds", "[]" }, { "characters", R"([{"name":"A"}])" } });
    ASSERT_TRUE(value);
    EXPECT_EQ(pushed(value), R"({#0 "characters"={#1 [1]={#0 "name"="A"}} "session"={#0 "sessionkey"="k"} "worlds"={#0}})");
    // The members' own depth is bounded, not the object's.
    EXPECT_TRUE(LoginAnswerValue::object({ { "a", std::string(64, '[') + std::string(64, ']') } }));
    EXPECT_FALSE(LoginAnswerValue::object({ { "a", "[]" }, { "b", "[" } }));
    value->release();
    EXPECT_TRUE(value->empty());
    EXPECT_EQ(pushed(value), "nil");
}
