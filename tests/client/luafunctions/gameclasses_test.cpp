#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <client/game/animatedtext.h>
#include <client/game/container.h>
#include <client/game/effect.h>
#include <client/game/localplayer.h>
#include <client/game/missile.h>
#include <client/game/monster.h>
#include <client/game/npc.h>
#include <client/game/paperdoll.h>
#include <client/game/statictext.h>
#include <client/luafunctions/clientbindings.h>
#include <client/things/thingtype.h>
#include <framework/core/eventdispatcher.h>
#include <framework/luaengine/luabinder.h>
#include <framework/luafunctions/bindinglisting.h>

#include "client/game/attachmenttestsupport.h"
#include "goldenlist.h"

// The game classes as the client registers them, called from Lua on objects
// of the model's test data.
class GameClassesTest : public AttachmentTest
{
protected:
    void SetUp() override
    {
        AttachmentTest::SetUp();
        // Texts lay themselves out on the draw dispatcher.
        g_drawDispatcher.init();
        luafunctions::clearBindingListing();
        luafunctions::registerClient();
        for (const auto& row : goldenlist::read()) {
            if (row.bound && !row.isDeclaration() && row.columns[2] == "member" && s_classes.contains(row.columns[0]))
                m_members.push_back(row);
        }
        ASSERT_FALSE(m_members.empty());
    }
    void TearDown() override
    {
        // The test's objects go while the dispatcher their destructors reach is there.
        run("target, other, object, bag, owner, effect = nil collectgarbage() collectgarbage()");
        luafunctions::clearBindingListing();
        AttachmentTest::TearDown();
        g_drawDispatcher.poll();
    }

    // A live object of the class, for a call that must reach its member.
    static LuaObjectPtr objectOf(const std::string& name)
    {
        static const std::map<std::string, std::function<LuaObjectPtr()>> makers = {
            { "Container", [] { return std::make_shared<Container>(5, 8, "bag", nullptr, false, true, false, 0, 0); } },
            { "AttachableObject", [] { return item(Chest); } },
            { "Thing", [] { return item(Chest); } },
            { "Creature", [] { return std::make_shared<Creature>(); } },
            { "ThingType", [] { return std::make_shared<ThingType>(); } },
            { "Item", [] { return item(Chest); } },
            { "Effect", [] { return std::make_shared<Effect>(); } },
            { "Missile", [] { return std::make_shared<Missile>(); } },
            { "AttachedEffect", [] { return AttachedEffect::create(1, ThingCategoryEffect); } },
            { "Paperdoll", [] { return std::make_shared<Paperdoll>(); } },
            { "StaticText", [] { return std::make_shared<StaticText>(); } },
            { "AnimatedText", [] { return std::make_shared<AnimatedText>(); } },
            { "Player", [] { return std::make_shared<Player>(); } },
            { "Npc", [] { return std::make_shared<Npc>(); } },
            { "Monster", [] { return std::make_shared<Monster>(); } },
            { "LocalPlayer", [] { return std::make_shared<LocalPlayer>(); } },
        };
        return makers.at(name)();
    }

    // An object outside the class's tree.
    static LuaObjectPtr unrelatedTo(const std::string& name)
    {
        static const std::set<std::string> notThings = { "Container", "ThingType", "AttachedEffect", "Paperdoll", "StaticText", "AnimatedText" };
        return notThings.contains(name) ? item(Chest) : LuaObjectPtr(std::make_shared<ThingType>());
    }

    // What a skipped call must answer, in the serializer's form, for the result types that have one.
    static std::string defaultOf(const std::string& result)
    {
        static const std::map<std::string, std::string> defaults = {
            { "bool", "false" }, { "std::string", "\"\"" }, { "int", "0" }, { "uint8_t", "0" }, { "uint16_t", "0" },
            { "uint32_t", "0" }, { "uint64_t", "0" }, { "int8_t", "0" }, { "int16_t", "0" }, { "int64_t", "0" }, { "float", "0" },
            { "double", "0" },
        };
        if (result.starts_with("std::shared_ptr<"))
            return "nil";
        if (result.starts_with("std::vector<") || result.starts_with("std::deque<") || result.starts_with("std::list<"))
            return "{}";
        const auto found = defaults.find(result);
        return found == defaults.end() ? "" : found->second;
    }

    static inline const std::set<std::string> s_classes = { "Container", "AttachableObject", "Thing", "Creature", "ThingType", "Item",
                                                           "Effect", "Missile", "AttachedEffect", "Paperdoll", "StaticText", "AnimatedText",
                                                           "Player", "Npc", "Monster", "LocalPlayer" };
    std::vector<goldenlist::Row> m_members;
};

TEST_F(GameClassesTest, AMemberCallWithoutItsObjectWarnsOnceAndAnswersTheDefault)
{
    for (const auto& row : m_members) {
        const std::string& className = row.columns[0];
        const std::string call = className + "." + row.columns[1];
        const std::string& result = row.columns[4];
        // Value types read no nil; an empty table gives their default.
        static const std::set<std::string> tables = { "Position", "Color", "Light", "Outfit", "TRect<int>", "TSize<int>" };
        std::string arguments;
        for (const auto& parameter : goldenlist::parameters(row))
            arguments += tables.contains(parameter) ? ", {}" : ", nil";
        // Nil, an object of another class, and nil with one argument too many.
        const std::vector<std::string> objects = { "nil", "other", "nil" };
        expose("other", unrelatedTo(className));
        for (size_t i = 0; i < objects.size(); ++i) {
            const std::string surplus = i == 2 ? ", 7" : "";
            std::string answer;
            int warnings = 0;
            {
                LogCapture log;
                answer = eval("return serArgs(" + call + "(" + objects[i] + arguments + surplus + "))");
                warnings = log.count(std::string(luabinder::nilObjectWarning));
            }
            SCOPED_TRACE(call + " on " + objects[i] + surplus);
            EXPECT_EQ(warnings, 1);
            const std::string expected = result == "void" ? "0|" : "1|" + defaultOf(result);
            if (result == "void" || !defaultOf(result).empty())
                EXPECT_EQ(answer, expected);
            else
                EXPECT_THAT(answer, testing::StartsWith("1|"));
        }
    }
}

TEST_F(GameClassesTest, AnArgumentOfTheWrongTypeNamesItsTypeAndRunsNothing)
{
    static const std::set<std::string> valueTypes = { "Position", "Color", "Light", "Outfit", "TRect<int>", "TSize<int>" };
    int failing = 0;
    for (const auto& row : m_members) {
        // The name-shader pair's only other parameter is a string.
        if (row.columns[3] == "lambda")
            continue;
        const std::string& className = row.columns[0];
        const auto parameters = goldenlist::parameters(row);
        for (size_t position = 0; position < parameters.size(); ++position) {
            // A boolean or a string reads any value, a value type reads a string as its default.
            const std::string& type = parameters[position];
            if (type == "bool" || type == "std::string" || type == "std::string_view" || valueTypes.contains(type))
                continue;
            std::string arguments;
            for (size_t i = 0; i < parameters.size(); ++i)
                arguments += i == position ? ", 'wrong'" : valueTypes.contains(parameters[i]) ? ", {}" : ", nil";
            expose("target", objectOf(className));
            std::string answer;
            int warnings = 0;
            {
                // The capture holds standard output too: expectations come after it.
                LogCapture log;
                answer = eval("local ok, err = pcall(" + className + "." + row.columns[1] + ", target" + arguments + ") return tostring(ok) .. ':' .. tostring(err)");
                warnings = log.count(std::string(luabinder::nilObjectWarning));
            }
            SCOPED_TRACE(className + "." + row.columns[1] + " argument " + std::to_string(position + 1) + " " + parameters[position]);
            ++failing;
            EXPECT_THAT(answer, testing::HasSubstr("false:"));
            EXPECT_THAT(answer, testing::HasSubstr("attempt to cast a 'string' lua value to '"));
            EXPECT_EQ(warnings, 0);
        }
    }
    EXPECT_GT(failing, 0);
}

TEST_F(GameClassesTest, ItemCreateKeepsOnlyIdsOfItemTypes)
{
    for (const int id : { 0, 1, static_cast<int>(LastItem), LastItem + 1, 65535, 65536 + 1, 65536 + Chest, -1 }) {
        const int expected = id >= 1 && id <= LastItem ? id : 0;
        EXPECT_EQ(eval(fmt::format("return Item.create({}):getId()", id)), std::to_string(expected)) << id;
    }
}

TEST_F(GameClassesTest, AttachedEffectCreateRefusesAnUnknownThing)
{
    LogCapture log;
    // Category 2 is the effects'.
    EXPECT_EQ(eval("return tostring(AttachedEffect.create(500, 2))"), "nil");
    EXPECT_EQ(log.count(fmt::format("AttachedEffectManager::getInstance(500, {}): invalid thing with id or category.", static_cast<int>(ThingCategoryEffect))), 1);
    EXPECT_EQ(eval("return AttachedEffect.create(1, 2):getClassName()"), "AttachedEffect");
}

TEST_F(GameClassesTest, AnAttachedEffectHearsOnAttachAfterOnePoll)
{
    expose("owner", item(Chest));
    run(R"(
        effect = AttachedEffect.create(1, 2)
        effect.onAttach = function(self, to) note('attach:' .. tostring(to == owner)) end
        owner:attachEffect(effect)
    )");
    EXPECT_EQ(events(), "");
    poll();
    EXPECT_EQ(events(), "attach:true");
    EXPECT_EQ(eval("return #owner:getAttachedEffects()"), "1");
}

TEST_F(GameClassesTest, AContainerAnswersTheSlotPositionsOfItsItems)
{
    expose("bag", objectOf("Container"));
    EXPECT_EQ(eval("return ser(bag:getSlotPosition(3))"), "{x=65535,y=69,z=3}");
}

TEST_F(GameClassesTest, EachClassAnswersTheKindQuestionsOfItsOwnKind)
{
    const std::vector<std::string> kinds = { "isItem", "isMonster", "isNpc", "isCreature", "isEffect", "isMissile", "isPlayer", "isLocalPlayer" };
    const std::map<std::string, std::set<std::string>> yes = {
        { "Item", { "isItem" } },
        { "Effect", { "isEffect" } },
        { "Missile", { "isMissile" } },
        { "Creature", { "isCreature" } },
        { "Player", { "isCreature", "isPlayer" } },
        { "Npc", { "isCreature", "isNpc" } },
        { "Monster", { "isCreature", "isMonster" } },
        { "LocalPlayer", { "isCreature", "isPlayer", "isLocalPlayer" } },
    };
    for (const auto& [name, answers] : yes) {
        expose("object", objectOf(name));
        for (const auto& kind : kinds)
            EXPECT_EQ(eval("return tostring(object:" + kind + "())"), answers.contains(kind) ? "true" : "false") << name << ":" << kind;
    }
}
