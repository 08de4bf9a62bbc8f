#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "gameprobes.h"

// The argument casts of the game's types, read the way a binding reads an
// argument: from the top of the stack, which the cast leaves as it was.
class GameCastTest : public GameProbeTest
{
public:
    // The value a chunk's result converts to, in the serializer's form, or the cast error.
    template<typename T>
    std::string castOf(const std::string& code)
    {
        g_lua.loadBuffer("return " + code, "=cast");
        g_lua.safeCall(0, 1);
        const int height = g_lua.stackSize();
        std::string text;
        try {
            T value = g_lua.checkedCast<T>(-1);
            EXPECT_EQ(g_lua.stackSize(), height) << code;
            g_lua.pop(1);
            luavalue_push(value);
            g_lua.setGlobal("castResult");
            text = eval("return ser(castResult)");
        } catch (const LuaBadValueCastException& error) {
            EXPECT_EQ(g_lua.stackSize(), height) << code;
            g_lua.pop(1);
            // The message without the error's decoration and traceback.
            text = error.what();
            text = text.substr(text.find(": ") + 2);
            text = text.substr(0, text.find('\n'));
        }
        return text;
    }
};

TEST_F(GameCastTest, EachArgumentTypeConvertsOrNamesTheTypes)
{
    struct Case
    {
        const char* code;
        std::function<std::string(GameCastTest&, const std::string&)> cast;
        const char* expected;
    };
    const auto as = [](auto tag) {
        return [](GameCastTest& test, const std::string& code) { return test.castOf<typename decltype(tag)::type>(code); };
    };
    const auto u8 = as(std::type_identity<uint8_t>{});
    const auto i8 = as(std::type_identity<int8_t>{});
    const auto u16 = as(std::type_identity<uint16_t>{});
    const auto u32 = as(std::type_identity<uint32_t>{});
    const auto u64 = as(std::type_identity<uint64_t>{});
    const auto i32 = as(std::type_identity<int>{});
    const auto direction = as(std::type_identity<Bsq::Direction>{});
    const auto category = as(std::type_identity<ThingCategory>{});
    const auto position = as(std::type_identity<Position>{});
    const auto outfit = as(std::type_identity<Outfit>{});
    const auto itemObject = as(std::type_identity<std::shared_ptr<ProbeItem>>{});
    const auto thingObject = as(std::type_identity<std::shared_ptr<ProbeThing>>{});
    const auto directions = as(std::type_identity<std::vector<Bsq::Direction>>{});
    const auto counts = as(std::type_identity<std::map<uint16_t, uint8_t>>{});
    const auto texts = as(std::type_identity<std::map<std::string, std::string>>{});
    const auto cases = std::vector<Case>{
        { "300", u8, "44" },
        { "200", i8, "-56" },
        { "70000", u16, "4464" },
        { "-1", u32, "4294967295" },
        { "2^32 + 5", u32, "5" },
        { "2^53", u64, "9007199254740992" },
        { "2^53 + 2", u64, "attempt to cast a 'number' lua value to 'unsigned __int64'" },
        { "1.5", u64, "attempt to cast a 'number' lua value to 'unsigned __int64'" },
        { "nil", u64, "0" },
        { "'12'", i32, "12" },
        { "'12abc'", i32, "attempt to cast a 'string' lua value to 'int'" },
        { "1e300", i32, "0" },
        { "258", direction, "2" },
        { "2.9", direction, "2" },
        { "-1", direction, "255" },
        { "'3'", direction, "3" },
        { "nil", direction, "0" },
        { "true", direction, "attempt to cast a 'boolean' lua value to 'enum Bsq::Direction'" },
        { "'east'", direction, "attempt to cast a 'string' lua value to 'enum Bsq::Direction'" },
        { "false", category, "attempt to cast a 'boolean' lua value to 'enum ThingCategory'" },
        { "{x = 1, y = 2, z = 300}", position, "{x=1,y=2,z=44}" },
        // Numbers that fit no integer read as 0, defined under the sanitizers.
        { "{x = 1e300, y = 0/0, z = -1/0}", position, "{x=0,y=0,z=0}" },
        { "nil", position, "attempt to cast a 'nil' lua value to 'struct Position'" },
        { "5", outfit, "attempt to cast a 'number' lua value to 'class Outfit'" },
        { "creature", itemObject, "nil" },
        { "tile", thingObject, "nil" },
        { "creature", thingObject, "ProbeCreature" },
        { "nil", itemObject, "nil" },
        { "io.stdout", itemObject, "attempt to cast a 'userdata' lua value to 'class std::shared_ptr<class ProbeItem>'" },
        { "newproxy(true)", itemObject, "attempt to cast a 'userdata' lua value to 'class std::shared_ptr<class ProbeItem>'" },
        { "{}", itemObject, "attempt to cast a 'table' lua value to 'class std::shared_ptr<class ProbeItem>'" },
        { "{0, 2, 9, -1, 'x', true}", directions, "{1=0,2=2,3=9,4=255}" },
        { "'0'", directions, "attempt to cast a 'string' lua value to 'class std::vector<enum Bsq::Direction,class std::allocator<enum Bsq::Direction> >'" },
        { "{[100] = 5, [200] = 300, abc = 1, [7] = false}", counts, "{100=5,200=44}" },
        { "{a = 'x', b = 2, [true] = 'y'}", texts, "{=\"y\",a=\"x\",b=\"2\"}" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.cast(*this, c.code), c.expected) << c.code;
}
