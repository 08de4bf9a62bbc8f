#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include <client/game/animatedtext.h>
#include <client/game/attachedeffect.h>
#include <client/game/container.h>
#include <client/game/effect.h>
#include <client/game/item.h>
#include <client/game/localplayer.h>
#include <client/game/missile.h>
#include <client/game/monster.h>
#include <client/game/npc.h>
#include <client/game/paperdoll.h>
#include <client/game/statictext.h>
#include <client/luafunctions/clientbindings.h>
#include <client/map/tile.h>
#include <client/protocol/protocolgame.h>
#include <client/things/thingtype.h>
#include <client/widgets/uimap.h>
#include <client/widgets/uimapanchorlayout.h>
#include <client/widgets/uiminimap.h>
#include <client/widgets/uicreature.h>
#include <client/widgets/uieffect.h>
#include <client/widgets/uigraph.h>
#include <client/widgets/uiitem.h>
#include <client/widgets/uimissile.h>
#include <client/widgets/uiprogressrect.h>
#include <client/widgets/uisprite.h>
#include <framework/core/resourcemanager.h>
#include <framework/luafunctions/bindinglisting.h>

#include "framework/luaengine/luatestsupport.h"
#include "goldenlist.h"

namespace
{
    using GoldenRow = goldenlist::Row;
    const auto readGolden = goldenlist::read;

    std::string listedText(const luafunctions::BindingEntry& entry)
    {
        const auto& signature = entry.signature;
        return entry.table + " | " + entry.name + " | " + std::string(luafunctions::bindingKindName(entry.kind)) + " | " + signature.closure + " | " +
               signature.result + " | " + signature.parameters + " | " + (signature.isConst ? "const" : "-");
    }

    std::string listedText(const luafunctions::DeclarationEntry& entry)
    {
        return entry.isTable ? "table | " + entry.name + " | -" : "class | " + entry.name + " | " + entry.base;
    }

    // An object of each concrete class the registration may declare.
    const std::map<std::string, std::function<LuaObjectPtr()>>& concreteObjects()
    {
        static const std::map<std::string, std::function<LuaObjectPtr()>> makers = {
            { "Container", [] { return std::make_shared<Container>(5, 8, "bag", nullptr, false, true, false, 0, 0); } },
            { "Creature", [] { return std::make_shared<Creature>(); } },
            { "ThingType", [] { return std::make_shared<ThingType>(); } },
            { "Item", [] { return Item::create(0); } },
            { "Effect", [] { return std::make_shared<Effect>(); } },
            { "Missile", [] { return std::make_shared<Missile>(); } },
            { "AttachedEffect", [] { return std::make_shared<AttachedEffect>(); } },
            { "Paperdoll", [] { return std::make_shared<Paperdoll>(); } },
            { "StaticText", [] { return std::make_shared<StaticText>(); } },
            { "AnimatedText", [] { return std::make_shared<AnimatedText>(); } },
            { "Player", [] { return std::make_shared<Player>(); } },
            { "Npc", [] { return std::make_shared<Npc>(); } },
            { "Monster", [] { return std::make_shared<Monster>(); } },
            { "LocalPlayer", [] { return std::make_shared<LocalPlayer>(); } },
            { "Tile", [] { return std::make_shared<Tile>(Position(100, 100, 7)); } },
            { "UIMap", [] { return std::make_shared<UIMap>(); } },
            { "UIMinimap", [] { return std::make_shared<UIMinimap>(); } },
            { "UIMapAnchorLayout", [] { return std::make_shared<UIMapAnchorLayout>(nullptr); } },
            { "UIItem", [] { return std::make_shared<UIItem>(); } },
            { "UIEffect", [] { return std::make_shared<UIEffect>(); } },
            { "UIMissile", [] { return std::make_shared<UIMissile>(); } },
            { "UISprite", [] { return std::make_shared<UISprite>(); } },
            { "UICreature", [] { return std::make_shared<UICreature>(); } },
            { "UIProgressRect", [] { return std::make_shared<UIProgressRect>(); } },
            { "UIGraph", [] { return std::make_shared<UIGraph>(); } },
            { "ProtocolGame", [] { return std::make_shared<ProtocolGame>(); } },
        };
        return makers;
    }

    // Classes that have only derived objects: their tables are checked through those.
    const std::set<std::string> abstractClasses = { "AttachableObject", "Thing" };
}

class ClientBindingsTest : public LuaStateTest
{
protected:
    void SetUp() override
    {
        LuaStateTest::SetUp();
        // Creatures load their marks' textures when they are made.
        g_resources.init(nullptr);
        luafunctions::clearBindingListing();
        // The framework's protocol class, the base of the game's, comes with the framework's bindings.
        g_lua.registerClass<Protocol>();
        // So do the widget and layout classes the game's widgets derive from.
        g_lua.registerClass("UIWidget");
        g_lua.registerClass("UILayout");
        g_lua.registerClass("UIAnchorLayout", "UILayout");
        luafunctions::registerClient();
        m_golden = readGolden();
    }
    void TearDown() override
    {
        luafunctions::clearBindingListing();
        g_resources.terminate();
        LuaStateTest::TearDown();
    }

    std::vector<GoldenRow> m_golden;
};

TEST_F(ClientBindingsTest, TheGoldenListHoldsTheWholeInterface)
{
    int bindings = 0;
    std::set<std::string> classes;
    for (const auto& row : m_golden) {
        ASSERT_EQ(row.columns.size(), row.isDeclaration() ? 4u : 8u) << row.text();
        ASSERT_TRUE(row.bound || row.columns.back() == "pending") << row.text();
        bindings += row.isDeclaration() ? 0 : 1;
        if (row.columns[0] == "class")
            classes.insert(row.columns[1]);
    }
    EXPECT_EQ(bindings, 929);
    EXPECT_EQ(classes.size(), 28u);
}

TEST_F(ClientBindingsTest, RegistrationsAgreeWithTheBoundRowsInOrder)
{
    std::vector<std::string> goldenDeclarations, goldenBindings;
    for (const auto& row : m_golden) {
        if (row.bound)
            (row.isDeclaration() ? goldenDeclarations : goldenBindings).push_back(row.text());
    }
    std::vector<std::string> declared, bound;
    for (const auto& entry : luafunctions::declarationListing())
        declared.push_back(listedText(entry));
    for (const auto& entry : luafunctions::bindingListing())
        bound.push_back(listedText(entry));
    EXPECT_EQ(declared, goldenDeclarations);
    EXPECT_EQ(bound, goldenBindings);
}

TEST_F(ClientBindingsTest, PendingRowsAreNotRegistered)
{
    std::set<std::string> registered;
    for (const auto& entry : luafunctions::declarationListing())
        registered.insert(entry.name);
    for (const auto& entry : luafunctions::bindingListing())
        registered.insert(entry.table + "." + entry.name);
    for (const auto& row : m_golden) {
        if (row.bound)
            continue;
        const std::string key = row.isDeclaration() ? row.columns[1] : row.columns[0] + "." + row.columns[1];
        EXPECT_FALSE(registered.contains(key)) << key << " is registered: mark its row bound";
        if (row.isDeclaration()) {
            EXPECT_EQ(eval("return type(" + row.columns[1] + ")"), "nil") << row.columns[1];
        }
    }
}

TEST_F(ClientBindingsTest, DeclaredClassesKeepTheirBasesAndPushTheirObjects)
{
    for (const auto& row : m_golden) {
        if (!row.bound || row.columns[0] != "class")
            continue;
        const std::string& name = row.columns[1];
        EXPECT_EQ(eval("return " + name + ".__baseName"), row.columns[2]) << name;
        if (abstractClasses.contains(name))
            continue;
        const auto maker = concreteObjects().find(name);
        ASSERT_NE(maker, concreteObjects().end()) << "no object of " << name << " to push";
        g_lua.pushObject(maker->second());
        g_lua.setGlobal("pushed");
        EXPECT_EQ(eval("return tostring(getmetatable(pushed) == " + name + "_mt) .. pushed:getClassName()"), "true" + name);
    }
}

TEST_F(ClientBindingsTest, BoundFunctionsAreFunctionsAndCreateAnswersNewObjects)
{
    for (const auto& entry : luafunctions::bindingListing())
        EXPECT_EQ(eval("return type(" + entry.table + "." + entry.name + ")"), "function") << entry.table << "." << entry.name;
    EXPECT_EQ(eval("local a, b = ThingType.create(1, 2), ThingType.create() return tostring(a ~= b) .. a:getClassName()"), "trueThingType");
}
