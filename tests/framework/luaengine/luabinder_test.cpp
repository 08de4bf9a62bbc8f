#include <cmath>
#include <limits>

#include <gmock/gmock.h>

#include <framework/luaengine/luabinder.h>

#include "luatestsupport.h"

using ::testing::HasSubstr;
using ::testing::StartsWith;

class ScriptCounter : public LuaObject
{
public:
    int add(int amount) { return m_total += amount; }
    int total() const { return m_total; }
    std::string label() { return "counter"; }
    void setLabel(const std::string& label) { m_label = label; }
    std::vector<std::string> parts(const std::string& text) { return { text, text }; }
    bool takesView(std::string_view text)
    {
        // A collection while the call runs must not take the text away.
        g_lua.collectGarbage();
        m_label = std::string(text) + "|" + std::string(text);
        return true;
    }

    std::string m_label;

private:
    int m_total{ 0 };
};

class ScriptOther : public LuaObject
{
};

BRISQUEL_LUA_CLASS_TEXT(ScriptCounter);

class Registry
{
public:
    int count(int a, int b) { return a * 10 + b; }
    std::string joined(const std::string& a, const std::string& b) { return a + "+" + b; }
    size_t viewLength(std::string_view text) const { return text.size(); }
};

class LuaBinderTest : public LuaStateTest
{
protected:
    void SetUp() override
    {
        LuaStateTest::SetUp();
        g_lua.registerClass<ScriptCounter>();
        g_lua.registerClass<ScriptOther>();
        g_lua.registerClassStatic<ScriptCounter>("create", luabinder::make_callable_binding([] { return std::make_shared<ScriptCounter>(); }));
        g_lua.registerClassMethod<ScriptCounter>("add", luabinder::make_member_binding(&ScriptCounter::add));
        g_lua.registerClassMethod<ScriptCounter>("total", luabinder::make_member_binding(&ScriptCounter::total));
        g_lua.registerClassMethod<ScriptCounter>("label", luabinder::make_member_binding(&ScriptCounter::label));
        g_lua.registerClassMethod<ScriptCounter>("setLabel", luabinder::make_member_binding(&ScriptCounter::setLabel));
        g_lua.registerClassMethod<ScriptCounter>("parts", luabinder::make_member_binding(&ScriptCounter::parts));
        g_lua.registerClassMethod<ScriptCounter>("takesView", luabinder::make_member_binding(&ScriptCounter::takesView));

        g_lua.registerSingletonClass("g_registry");
        g_lua.bindClassMemberFunction("g_registry", "count", luabinder::make_singleton_binding(&Registry::count, &m_registry));
        g_lua.bindClassMemberFunction("g_registry", "joined", luabinder::make_singleton_binding(&Registry::joined, &m_registry));
        g_lua.bindClassMemberFunction("g_registry", "viewLength", luabinder::make_singleton_binding(&Registry::viewLength, &m_registry));

        m_counter = std::make_shared<ScriptCounter>();
        g_lua.pushObject(m_counter);
        g_lua.setGlobal("counter");
        g_lua.pushObject(std::make_shared<ScriptOther>());
        g_lua.setGlobal("other");
    }

    Registry m_registry;
    std::shared_ptr<ScriptCounter> m_counter;
};

TEST_F(LuaBinderTest, MemberCallsReachTheObject)
{
    EXPECT_EQ(eval("counter:add(2) return counter:add(3)"), "5");
    EXPECT_EQ(m_counter->total(), 5);
    EXPECT_EQ(eval("local c = ScriptCounter.create(1, 2) c:add(4) return c:total()"), "4");
    EXPECT_EQ(eval("local p = counter:parts('x') return #p .. p[1] .. p[2]"), "2xx");
    EXPECT_EQ(eval("return select('#', counter:setLabel('a'))"), "0");
    EXPECT_EQ(m_counter->m_label, "a");
}

TEST_F(LuaBinderTest, StackIsBroughtToTheArgumentCount)
{
    EXPECT_EQ(eval("return g_registry.count(1, 2, 3, 4)"), "12");
    EXPECT_EQ(eval("return g_registry.count(7)"), "70");
    EXPECT_EQ(eval("return g_registry.joined(nil, 5)"), "+5");
    EXPECT_EQ(eval("return g_registry.joined({}, {})"), "+");
    // A colon call hands the table over as the first argument.
    EXPECT_EQ(eval("return g_registry:joined('b')"), "+b");
}

TEST_F(LuaBinderTest, NilObjectIsSkippedWithAWarningAndTheDefaultResult)
{
    struct Case { const char* code; const char* result; };
    for (const Case& c : { Case{ "return tostring(ScriptCounter.add(nil, 1))", "0" }, Case{ "return tostring(ScriptCounter.add(other, 1))", "0" },
                           Case{ "return '[' .. ScriptCounter.label(nil) .. ']'", "[]" }, Case{ "return #ScriptCounter.parts(nil, 'x')", "0" },
                           Case{ "return select('#', ScriptCounter.setLabel())", "0" } }) {
        LogCapture log;
        EXPECT_EQ(eval(c.code), c.result) << c.code;
        EXPECT_EQ(log.count("Lua warning: member function call skipped because the passed object is nil"), 1) << c.code;
    }
    EXPECT_EQ(m_counter->total(), 0);
}

TEST_F(LuaBinderTest, CastErrorsAreLuaErrorsWithTheTypeTexts)
{
    struct Case { const char* code; const char* message; };
    for (const Case& c : { Case{ "return ScriptCounter.add('key')", "attempt to cast a 'string' lua value to 'class std::shared_ptr<class ScriptCounter>'" },
                           Case{ "return counter:add({})", "attempt to cast a 'table' lua value to 'int'" },
                           Case{ "return counter:add('letters')", "attempt to cast a 'string' lua value to 'int'" },
                           Case{ "return g_registry.count(1, true)", "attempt to cast a 'boolean' lua value to 'int'" } }) {
        LogCapture log;
        const std::string error = eval(std::string("local ok, e = pcall(function() ") + c.code + " end) return e");
        EXPECT_THAT(error, StartsWith(std::string("C++ call failed: LUA ERROR: ") + c.message)) << c.code;
        EXPECT_EQ(log.count("Lua warning"), 0) << c.code;
    }
    EXPECT_EQ(m_counter->total(), 0);
}

TEST_F(LuaBinderTest, ArgumentsAreReadLastToFirst)
{
    // The object is nil and the last argument fails: the cast error comes first, no warning.
    LogCapture log;
    EXPECT_THAT(eval("local ok, e = pcall(ScriptCounter.add, nil, {}) return e"), HasSubstr("'table' lua value to 'int'"));
    EXPECT_EQ(log.count("Lua warning"), 0);
}

TEST_F(LuaBinderTest, StringViewArgumentsStopAtZeroAndSurviveACollection)
{
    EXPECT_EQ(eval("return g_registry.viewLength('ab\\0cd')"), "2");
    EXPECT_EQ(eval("return g_registry.joined('ab\\0cd', '')"), std::string("ab\0cd+", 6));
    EXPECT_EQ(eval("return tostring(counter:takesView(string.rep('long text ', 8) .. tostring({})))"), "true");
    const std::string expected = m_counter->m_label.substr(0, m_counter->m_label.find('|'));
    EXPECT_EQ(m_counter->m_label, expected + "|" + expected);
    EXPECT_THAT(expected, StartsWith("long text long text"));
}

TEST_F(LuaBinderTest, NumberConversionsAreDefinedForEveryValue)
{
    const auto castTo = [](auto sample, const char* code) {
        g_lua.loadBuffer(std::string("return ") + code, "=number");
        g_lua.safeCall(0, 1);
        decltype(sample) value{};
        const bool ok = luavalue_cast(-1, value);
        g_lua.pop(1);
        return std::make_pair(ok, value);
    };
    EXPECT_EQ(castTo(int{}, "3.9"), std::make_pair(true, 3));
    EXPECT_EQ(castTo(int{}, "-3.9"), std::make_pair(true, -3));
    EXPECT_EQ(castTo(int{}, "'12'"), std::make_pair(true, 12));
    EXPECT_EQ(castTo(int{}, "nil"), std::make_pair(true, 0));
    EXPECT_EQ(castTo(int{}, "4294967301"), std::make_pair(true, 5));
    EXPECT_EQ(castTo(int{}, "0/0"), std::make_pair(true, 0));
    EXPECT_EQ(castTo(int{}, "1/0"), std::make_pair(true, 0));
    EXPECT_EQ(castTo(int{}, "-1e300"), std::make_pair(true, 0));
    EXPECT_EQ(castTo(uint32_t{}, "-1"), std::make_pair(true, 4294967295u));
    EXPECT_EQ(castTo(uint8_t{}, "258"), std::make_pair(true, uint8_t{ 2 }));
    EXPECT_EQ(castTo(int8_t{}, "255"), std::make_pair(true, int8_t{ -1 }));
    EXPECT_EQ(castTo(uint16_t{}, "65537.5"), std::make_pair(true, uint16_t{ 1 }));
    EXPECT_EQ(castTo(uint64_t{}, "9007199254740992"), std::make_pair(true, uint64_t{ 9007199254740992u }));
    EXPECT_EQ(castTo(uint64_t{}, "9007199254740994"), std::make_pair(false, uint64_t{ 0 }));
    EXPECT_EQ(castTo(uint64_t{}, "1.5"), std::make_pair(false, uint64_t{ 0 }));
    EXPECT_EQ(castTo(uint64_t{}, "-1"), std::make_pair(false, uint64_t{ 0 }));
    EXPECT_EQ(castTo(uint64_t{}, "0/0"), std::make_pair(false, uint64_t{ 0 }));
    EXPECT_EQ(castTo(int64_t{}, "1e19"), std::make_pair(true, int64_t{ 0 }));
    EXPECT_EQ(castTo(int64_t{}, "-9007199254740993"), std::make_pair(true, int64_t{ -9007199254740992 }));
    EXPECT_EQ(castTo(float{}, "1e300"), std::make_pair(true, std::numeric_limits<float>::infinity()));
    EXPECT_EQ(castTo(float{}, "-1e39"), std::make_pair(true, -std::numeric_limits<float>::infinity()));
    EXPECT_EQ(castTo(float{}, "0.5"), std::make_pair(true, 0.5f));
    EXPECT_TRUE(std::isnan(castTo(float{}, "0/0").second));
    EXPECT_EQ(castTo(double{}, "{}"), std::make_pair(false, 0.0));
    EXPECT_EQ(castTo(bool{}, "0"), std::make_pair(true, true));
    EXPECT_EQ(castTo(bool{}, "nil"), std::make_pair(true, false));
}

TEST_F(LuaBinderTest, ContainerConversions)
{
    g_lua.loadBuffer("return { 'a', 'b', 'a' }, { [1] = 'x', [2] = 'y' }, 5", "=containers");
    g_lua.safeCall(0, 3);
    EXPECT_THROW(g_lua.popValue<std::vector<std::string>>(), LuaBadValueCastException);
    g_lua.pop(1);
    const auto map = g_lua.popValue<std::unordered_map<std::string, std::string>>();
    EXPECT_EQ(map, (std::unordered_map<std::string, std::string>{ { "1", "x" }, { "2", "y" } }));
    const auto set = g_lua.popValue<std::set<std::string>>();
    EXPECT_EQ(set, (std::set<std::string>{ "a", "b" }));
    EXPECT_EQ(g_lua.stackSize(), 0);

    g_lua.pushTyped(std::map<std::string, std::vector<int>>{ { "k", { 1, 2 } } });
    g_lua.setGlobal("pushed");
    EXPECT_EQ(eval("return #pushed.k .. pushed.k[2]"), "22");
}

TEST_F(LuaBinderTest, FunctionsBecomeCallbacks)
{
    std::function<void(int, std::string_view)> callback;
    std::function<int()> answer;
    g_lua.bindGlobalFunction("keep", luabinder::make_callable_binding([&](const std::function<void(int, std::string_view)>& f, const std::function<int()>& g) {
        callback = f;
        answer = g;
    }));
    run("keep(function(n, s) received = n .. s end, function() return 7 end)");
    callback(3, "x");
    EXPECT_EQ(eval("return received"), "3x");
    EXPECT_EQ(answer(), 7);

    run("keep(function() error('callback broke') end, function() return {} end)");
    LogCapture log;
    callback(1, "y");
    EXPECT_EQ(answer(), 0);
    EXPECT_THAT(log.text(), HasSubstr("callback broke"));
    EXPECT_EQ(g_lua.stackSize(), 0);

    EXPECT_THAT(eval("local ok, e = pcall(keep, 5) return e"), HasSubstr("attempt to cast a 'number' lua value to 'class std::function<void __cdecl(int,class std::basic_string_view<char,struct std::char_traits<char> >)>'"));

    // A callback that outlives its state does nothing.
    g_lua.terminate();
    g_lua.init();
    callback(1, "z");
    EXPECT_EQ(answer(), 0);
}

TEST(LuaTypeTextTest, TypeTextsAreFixed)
{
    EXPECT_EQ(luaTypeText<std::string>(), "class std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> >");
    EXPECT_EQ(luaTypeText<std::vector<uint8_t>>(), "class std::vector<unsigned char,class std::allocator<unsigned char> >");
    EXPECT_EQ(luaTypeText<std::vector<std::string>>(), "class std::vector<class std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> >,class std::allocator<class std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> > > >");
    EXPECT_EQ((luaTypeText<std::map<std::string, std::string>>()), "class std::map<class std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> >,class std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> >,struct std::less<class std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> > >,class std::allocator<struct std::pair<class std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> > const ,class std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> > > > >");
    EXPECT_EQ((luaTypeText<std::map<uint16_t, uint8_t>>()), "class std::map<unsigned short,unsigned char,struct std::less<unsigned short>,class std::allocator<struct std::pair<unsigned short const ,unsigned char> > >");
    EXPECT_EQ(luaTypeText<std::shared_ptr<ScriptCounter>>(), "class std::shared_ptr<class ScriptCounter>");
    EXPECT_EQ(luaTypeText<uint64_t>(), "unsigned __int64");
    EXPECT_EQ(luaTypeText<int8_t>(), "signed char");
}
