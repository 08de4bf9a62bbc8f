#include <gmock/gmock.h>

#include "gameprobes.h"

using ::testing::HasSubstr;

// The call path of the game's bindings: member and singleton calls on probe
// classes, as scripts make them.
using GameBinderTest = GameProbeTest;

TEST_F(GameBinderTest, ArgumentsAreCutOrPaddedToTheDeclaredCount)
{
    EXPECT_EQ(eval("return thing:describe(7, 'x', true, 'surplus', 9)"), "7,x,true");
    EXPECT_EQ(eval("return thing:describe()"), "0,,false");
    EXPECT_EQ(eval("return g_probe.describe(7, 'x', 1)"), "7,x,true");
    // A colon on a singleton table passes the table as a surplus first value.
    EXPECT_THAT(errorOf("g_probe:describe(7, 'x')"), HasSubstr("attempt to cast a 'table' lua value to 'int'"));
    run("thing:setPosition({x = 5}, 300, 'surplus')");
    EXPECT_EQ(m_thing->m_position, Position(5, 0, 0));
    EXPECT_EQ(m_thing->m_stackPos, 44);
}

TEST_F(GameBinderTest, ArgumentsAreReadLastFirstAndTheObjectLast)
{
    LogCapture log;
    // Of two bad arguments the error names the last one.
    EXPECT_THAT(errorOf("thing:take({}, 'text')"), HasSubstr("C++ call failed: LUA ERROR: attempt to cast a 'string' lua value to 'int'"));
    // The object is read after the arguments: a bad argument fails before the nil object is seen.
    EXPECT_THAT(errorOf("ProbeThing.take(nil, 1, 'text')"), HasSubstr("attempt to cast a 'string' lua value to 'int'"));
    EXPECT_THAT(errorOf("ProbeThing.take(5, 1, 2)"), HasSubstr("attempt to cast a 'number' lua value to 'class std::shared_ptr<class ProbeThing>'"));
    EXPECT_EQ(m_thing->m_calls, 0);
    EXPECT_EQ(log.count("member function call skipped"), 0);
}

TEST_F(GameBinderTest, VirtualMembersRunTheObjectsOwnOverride)
{
    EXPECT_EQ(eval("return ProbeThing.getId(creature) .. ' ' .. item:getId() .. ' ' .. thing:getId()"), "200 100 1");
}

namespace
{
    // A member answering R, bound under a name, and what a nil-object call pushes.
    struct DefaultCase
    {
        std::function<void(std::string_view)> bind;
        const char* pushed;
    };

    template<typename R>
    DefaultCase byValue(const char* pushed)
    {
        return { [](std::string_view name) { luafunctions::bindMemberMethod<ProbeThing>(name, &ProbeThing::give<R>); }, pushed };
    }

    template<typename R>
    DefaultCase byReference(const char* pushed)
    {
        return { [](std::string_view name) { luafunctions::bindMemberMethod<ProbeThing>(name, &ProbeThing::giveRef<R>); }, pushed };
    }
}

TEST_F(GameBinderTest, ANilObjectIsSkippedWithTheDefaultOfEveryResultType)
{
    const std::vector<DefaultCase> cases = {
        byValue<bool>("1|false"),
        byValue<int>("1|0"),
        byValue<int8_t>("1|0"),
        byValue<uint8_t>("1|0"),
        byValue<uint16_t>("1|0"),
        byValue<uint32_t>("1|0"),
        byValue<int64_t>("1|0"),
        byValue<uint64_t>("1|0"),
        byValue<float>("1|0"),
        byValue<double>("1|0"),
        byValue<Bsq::Direction>("1|0"),
        byValue<ThingCategory>("1|0"),
        byValue<std::string>("1|\"\""),
        byValue<Position>("1|nil"),
        byReference<Position>("1|nil"),
        byValue<Color>("1|{a=255,b=255,g=255,r=255}"),
        byValue<Size>("1|{height=-1,width=-1}"),
        byReference<Size>("1|{height=-1,width=-1}"),
        byValue<Point>("1|{x=0,y=0}"),
        byReference<Point>("1|{x=0,y=0}"),
        byValue<Rect>("1|{height=0,width=0,x=0,y=0}"),
        byReference<Light>("1|{color=215,intensity=0}"),
        byReference<Outfit>("1|{auxType=0,body=0,feet=0,head=0,legs=0,type=0}"),
        byValue<std::shared_ptr<ProbeItem>>("1|nil"),
        byReference<std::shared_ptr<ProbeTile>>("1|nil"),
        byValue<std::vector<uint32_t>>("1|{}"),
        byReference<std::vector<std::shared_ptr<ProbeThing>>>("1|{}"),
        byValue<std::deque<std::shared_ptr<ProbeItem>>>("1|{}"),
        byValue<std::list<std::shared_ptr<ProbeTile>>>("1|{}"),
        byValue<absl::flat_hash_map<Position, std::shared_ptr<ProbeItem>, PositionHasher>>("1|{}"),
        byValue<std::map<std::string, std::tuple<int, int, int, std::string>>>("1|{}"),
        byValue<std::tuple<std::vector<Bsq::Direction>, uint8_t>>("2|{},0"),
        byValue<void>("0|"),
    };
    for (size_t i = 0; i < cases.size(); ++i)
        cases[i].bind("default" + std::to_string(i));

    LogCapture log;
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string name = "default" + std::to_string(i);
        // nil, a missing object and an object of another class are all skipped.
        EXPECT_EQ(eval("return serArgs(ProbeThing." + name + "(nil))"), cases[i].pushed) << name;
        EXPECT_EQ(eval("return serArgs(ProbeThing." + name + "())"), cases[i].pushed) << name;
        EXPECT_EQ(eval("return serArgs(ProbeThing." + name + "(tile))"), cases[i].pushed) << name;
    }
    EXPECT_EQ(log.count("Lua warning: member function call skipped because the passed object is nil"), static_cast<int>(3 * cases.size()));
    EXPECT_EQ(m_thing->m_calls, 0);
}

TEST_F(GameBinderTest, ReferenceDefaultsArePushedAsCopies)
{
    luafunctions::bindMemberMethod<ProbeThing>("spectatorsRef", &ProbeThing::giveRef<std::vector<std::shared_ptr<ProbeThing>>>);
    EXPECT_EQ(eval("local a, b = ProbeThing.spectatorsRef(nil), ProbeThing.spectatorsRef(nil) a[1] = 1 return tostring(a ~= b and #b == 0)"), "true");
}

TEST_F(GameBinderTest, VoidPushesNothingAndATuplePushesEachElement)
{
    EXPECT_EQ(eval("return serArgs(thing:nothing())"), "0|");
    EXPECT_EQ(eval("return serArgs(thing:path())"), "2|{1=0,2=2},3");
    EXPECT_EQ(m_thing->m_calls, 1);
}

TEST_F(GameBinderTest, AnEmptyCallableFailsAsAScriptError)
{
    luafunctions::bindStaticFunction<ProbeThing>("create", static_cast<std::shared_ptr<ProbeThing> (*)(int)>(nullptr));
    EXPECT_THAT(errorOf("ProbeThing.create(1)"), HasSubstr("C++ std::exception: bad_function_call"));
}

TEST_F(GameBinderTest, ListsKeepTheirPlacesAndMapsLeaveOutKeysWithoutALuaForm)
{
    g_probeGame.m_spectators = { m_item, nullptr, m_creature };
    EXPECT_EQ(eval("local t = g_probe.spectators() return serArgs(t) .. ' ' .. table.maxn(t)"), "1|{1=ProbeItem,3=ProbeCreature} 3");
    g_probeGame.m_items = { { Position(1, 2, 7), m_item }, { Position(), m_item } };
    LogCapture log;
    EXPECT_EQ(eval("local n, s = 0, '' for k, v in pairs(g_probe.itemsByPosition()) do n = n + 1 s = ser(k) .. '=' .. ser(v) end return n .. ' ' .. s"),
              "1 {x=1,y=2,z=7}=ProbeItem");
    EXPECT_EQ(log.count("A map entry whose key has no Lua form was left out of its table"), 1);
}

TEST_F(GameBinderTest, AStringViewArgumentOutlivesACollectionInsideTheCall)
{
    // The text is made in the call, so only the stack held it.
    EXPECT_EQ(eval("return thing:collectThenEcho(string.rep('view', 64) .. tostring(os.time()))").substr(0, 8), "viewview");
    EXPECT_EQ(eval("return thing:collectThenEcho(12)"), "12");
    EXPECT_EQ(eval("return thing:collectThenEcho({})"), "");
}
