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
#include <framework/core/filestream.h>
#include <protobuf/appearances.pb.h>
#include <framework/core/eventdispatcher.h>
#include <framework/luaengine/luabinder.h>
#include <framework/luafunctions/bindinglisting.h>

#include "client/game/attachmenttestsupport.h"
#include "client/things/datfixture.h"
#include "goldenlist.h"
#include "goldenmembers.h"

// The game classes as the client registers them, called from Lua on objects
// of the model's test data.
class GameClassesTest : public GoldenMembersTest<AttachmentTest>
{
protected:
    void SetUp() override
    {
        GoldenMembersTest::SetUp();
        // Texts lay themselves out on the draw dispatcher.
        g_drawDispatcher.init();
    }
    void TearDown() override
    {
        // The test's objects go while the dispatcher their destructors reach is there.
        run("target, other, object, bag, owner, effect = nil collectgarbage() collectgarbage()");
        GoldenMembersTest::TearDown();
        g_drawDispatcher.poll();
    }

    bool callsMembersOf(const std::string& className) const override { return s_classes.contains(className); }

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

namespace
{
    // One item type read from a record of the model's version band, whose codes need no remapping.
    std::shared_ptr<ThingType> typeFromRecord(uint16_t id, const datfixture::Bytes& attributes)
    {
        const datfixture::Format format{ .version = 960, .spritesU32 = false, .animators = false };
        auto type = std::make_shared<ThingType>();
        FileStream stream("type.dat", datfixture::Bytes().record(attributes, format).str());
        type->unserialize(id, ThingCategoryItem, stream);
        return type;
    }

    std::shared_ptr<ThingType> typeFromCatalogue(const std::function<void(brisquel::protobuf::appearances::AppearanceFlags&)>& fill)
    {
        brisquel::protobuf::appearances::AppearanceFlags flags;
        fill(flags);
        auto type = std::make_shared<ThingType>();
        type->applyAppearanceFlags(flags);
        return type;
    }

    // The getter of each flag bit, by bit; bits 44 to 46 have none.
    const std::vector<std::string> s_bitGetters = {
        "isGround", "isGroundBorder", "isOnBottom", "isOnTop", "isContainer", "isStackable", "isForceUse", "isMultiUse",
        "isWritable", "isChargeable", "isWritableOnce", "isFluidContainer", "isSplash", "isNotWalkable", "isNotMoveable",
        "blockProjectile", "isNotPathable", "isPickupable", "isHangable", "isHookSouth", "isHookEast", "isRotateable",
        "hasLight", "isDontHide", "isTranslucent", "hasDisplacement", "hasElevation", "isLyingCorpse", "isAnimateAlways",
        "hasMiniMapColor", "hasLensHelp", "isFullGround", "isIgnoreLook", "isCloth", "isMarketable", "isUsable",
        "isWrapable", "isUnwrapable", "hasWearOut", "hasClockExpire", "hasExpire", "hasExpireStop", "isPodium",
        "isTopEffect", "", "", "", "isAmmo", "hasFloorChange", "isDualWield", "hasSkillWheelGem",
    };

    // The flag bit each attribute code tests; codes missing here test none.
    std::map<int, int> attributeBits()
    {
        std::map<int, int> bits;
        for (int code = 0; code <= 8; ++code)
            bits[code] = code;
        for (int code = 9; code <= 36; ++code)
            bits[code] = code + 1;
        bits[37] = 43;
        for (int code = 39; code <= 43; ++code)
            bits[code] = code - 1;
        bits[44] = 45;
        bits[251] = 44;
        bits[252] = 48;
        bits[254] = 9;
        return bits;
    }
}

TEST_F(GameClassesTest, EachFlagBitAloneIsAnsweredByItsOneGetterAndItsAttributeCodes)
{
    // The value bytes a code carries in the thing-data file; every other code carries none.
    const std::map<int, datfixture::Bytes> values = {
        { ThingAttrGround, datfixture::Bytes().u16(150) },
        { ThingAttrWritable, datfixture::Bytes().u16(40) },
        { ThingAttrWritableOnce, datfixture::Bytes().u16(40) },
        { ThingAttrLight, datfixture::Bytes().u16(3).u16(200) },
        { ThingAttrDisplacement, datfixture::Bytes().u16(8).u16(8) },
        { ThingAttrElevation, datfixture::Bytes().u16(8) },
        { ThingAttrMinimapColor, datfixture::Bytes().u16(20) },
        { ThingAttrLensHelp, datfixture::Bytes().u16(1100) },
        { ThingAttrCloth, datfixture::Bytes().u16(3) },
        { ThingAttrMarket, datfixture::Bytes().u16(1).u16(0).u16(0).text("coin").u16(0).u16(0) },
        { ThingAttrDefaultAction, datfixture::Bytes().u16(2) },
    };
    std::map<int, std::shared_ptr<ThingType>> types;
    for (const auto& [code, bit] : attributeBits()) {
        datfixture::Bytes record;
        record.u8(static_cast<uint8_t>(code));
        if (const auto found = values.find(code); found != values.end())
            record.raw(found->second.str());
        types[bit] = typeFromRecord(200, record);
    }
    // Bits only the asset catalogue sets.
    using Flags = brisquel::protobuf::appearances::AppearanceFlags;
    types[46] = typeFromCatalogue([](Flags& f) { f.add_npcsaledata()->set_name("trader"); });
    types[47] = typeFromCatalogue([](Flags& f) { f.set_ammo(true); });
    types[49] = typeFromCatalogue([](Flags& f) { f.set_dual_wielding(true); });
    types[50] = typeFromCatalogue([](Flags& f) { f.mutable_skillwheel_gem()->set_gem_quality_id(1); });
    ASSERT_EQ(types.size(), s_bitGetters.size());

    std::string getters;
    for (const std::string& getter : s_bitGetters) {
        if (!getter.empty())
            getters += "'" + getter + "', ";
    }
    run("getters = { " + getters + "}");
    const std::map<int, int> codeBits = attributeBits();
    for (const auto& [bit, type] : types) {
        SCOPED_TRACE("bit " + std::to_string(bit));
        ASSERT_EQ(type->getFlags(), uint64_t{ 1 } << bit);
        expose("target", type);
        const std::string answering = eval(R"(
            local yes = {}
            for _, name in ipairs(getters) do
                if target[name](target) then table.insert(yes, name) end
            end
            return table.concat(yes, ' '))");
        EXPECT_EQ(answering, s_bitGetters[static_cast<size_t>(bit)]);
        // Codes are 8 bits wide: 256 asks what 0 asks.
        std::string expected;
        for (int code = 0; code <= 256; ++code) {
            const auto found = codeBits.find(code % 256);
            if (found != codeBits.end() && found->second == bit)
                expected += std::to_string(code) + " ";
        }
        EXPECT_EQ(eval("local yes = '' for code = 0, 256 do if target:hasAttribute(code) then yes = yes .. code .. ' ' end end return yes"), expected);
    }
}

TEST_F(GameClassesTest, TheMeanPriceOfTheCoinsIsFixedAndOtherwiseTheTradersMean)
{
    const std::vector<NPCData> traders = { { "a", "", 0, 3, 0, "" }, { "b", "", 0, 4, 0, "" } };
    const struct
    {
        uint16_t id;
        bool traded;
        int expected;
    } cases[] = {
        { 3031, true, 1 }, { 3035, true, 100 }, { 3043, true, 10000 }, { 3043, false, 10000 },
        // Integer mean of the buy prices, truncated.
        { 3030, true, 3 }, { 3044, false, 0 },
    };
    for (const auto& c : cases) {
        const auto type = typeFromRecord(c.id, datfixture::Bytes());
        if (c.traded)
            type->editDetails().npcData = traders;
        expose("target", type);
        EXPECT_EQ(eval("return target:getMeanPrice()"), std::to_string(c.expected)) << c.id << (c.traded ? " traded" : "");
    }
}

TEST_F(GameClassesTest, APaperdollAnswersItsAddonsAsNumbers)
{
    const auto doll = expose("target", std::make_shared<Paperdoll>());
    doll->setAddons(5);
    // Lua takes 0 for true: scripts compare with 1.
    EXPECT_EQ(eval("return type(target:hasAddon(2)) .. ' ' .. target:hasAddon(1) .. target:hasAddon(4) .. target:hasAddon(5) .. target:hasAddon(2) .. target:hasAddon(6)"),
              "number 11100");
}

TEST_F(GameClassesTest, LocalPlayerSettersRaiseTheirEventOncePerChangeWithTheOldValue)
{
    expose("player", std::make_shared<LocalPlayer>());
    expose("coin", item(PlainStack));
    // Each setter is called with a new value, the same value again, then another.
    const struct
    {
        const char* event;
        const char* first;
        const char* second;
        const char* expected;
    } cases[] = {
        { "onStatesChange", "setStates(4)", "setStates(1099511627776)", "4,0 1099511627776,4" },
        { "onSkillChange", "setSkill(3, 40, 5)", "setSkill(3, 40, 6)", "3,40,5,0,0 3,40,6,40,5" },
        { "onHealthChange", "setHealth(50, 100)", "setHealth(50, 120)", "50,100,0,0 50,120,50,100" },
        { "onTotalCapacityChange", "setTotalCapacity(900)", "setTotalCapacity(1000)", "900,0 1000,900" },
        { "onFreeCapacityChange", "setFreeCapacity(300)", "setFreeCapacity(200)", "300,0 200,300" },
        { "onExperienceChange", "setExperience(4200)", "setExperience(4300)", "4200,0 4300,4200" },
        { "onLevelChange", "setLevel(8, 50)", "setLevel(9, 0)", "8,50,0,0 9,0,8,50" },
        { "onManaChange", "setMana(30, 60)", "setMana(20, 60)", "30,60,0,0 20,60,30,60" },
        { "onManaShieldChange", "setManaShield(10, 90)", "setManaShield(0, 90)", "10,90,0,0 0,90,10,90" },
        { "onMagicLevelChange", "setMagicLevel(12, 30)", "setMagicLevel(12, 31)", "12,30,0,0 12,31,12,30" },
        { "onSoulChange", "setSoul(100)", "setSoul(99)", "100,0 99,100" },
        { "onStaminaChange", "setStamina(2520)", "setStamina(2519)", "2520,0 2519,2520" },
        { "onInventoryChange", "setInventoryItem(5, coin)", "setInventoryItem(5)", "5,coin,nil 5,nil,coin" },
    };
    run("function show(v) if v == coin then return 'coin' end return tostring(v) end");
    for (const auto& c : cases) {
        const std::string event = c.event;
        run("player." + event + " = function(self, ...) local shown = {} for i = 1, select('#', ...) do shown[i] = show((select(i, ...))) end note(table.concat(shown, ',')) end");
        run(fmt::format("player:{0} player:{0} player:{1} player:{1}", c.first, c.second));
        EXPECT_EQ(events(), c.expected) << event;
        run("player." + event + " = nil");
    }
    // The resource balances raise theirs on g_game, with the resource type last.
    run("g_game.onResourcesBalanceChange = function(...) note(table.concat({ ... }, ',')) end");
    run("player:setResourceBalance(1, 500) player:setResourceBalance(1, 500) player:setResourceBalance(1, 700) player:setResourceBalance(2, 700)");
    EXPECT_EQ(events(), "500,0,1 700,500,1 700,0,2");
    run("g_game.onResourcesBalanceChange = nil");
}
