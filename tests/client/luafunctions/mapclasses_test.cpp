#include <map>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <client/luafunctions/clientbindings.h>
#include <client/widgets/uimap.h>
#include <client/widgets/uiminimap.h>
#include <framework/core/resourcemanager.h>
#include <framework/luaengine/luabinder.h>
#include <framework/luafunctions/bindinglisting.h>

#include "client/map/maptestsupport.h"
#include "goldenlist.h"
#include "goldenmembers.h"

// Tiles and the map widgets as the client registers them, called from Lua
// on the small test map.
class MapClassesTest : public GoldenMembersTest<MapTest>
{
protected:
    void SetUp() override
    {
        GoldenMembersTest::SetUp();
        g_resources.init(nullptr);
    }
    void TearDown() override
    {
        run("target, other, tile, map, creature, far = nil collectgarbage() collectgarbage()");
        g_resources.terminate();
        GoldenMembersTest::TearDown();
    }

    bool callsMembersOf(const std::string& className) const override { return s_classes.contains(className); }

    template<typename T>
    static void expose(const std::string& name, const std::shared_ptr<T>& object)
    {
        g_lua.pushObject(object);
        g_lua.setGlobal(name);
    }

    static LuaObjectPtr objectOf(const std::string& name)
    {
        if (name == "Tile")
            return g_map.createTile(Center);
        if (name == "UIMap")
            return std::make_shared<UIMap>();
        return std::make_shared<UIMinimap>();
    }

    // An object outside the class's tree: a widget is no tile, a minimap no map.
    static LuaObjectPtr unrelatedTo(const std::string& name)
    {
        if (name == "UIMap")
            return std::make_shared<UIMinimap>();
        if (name == "UIMinimap")
            return std::make_shared<UIWidget>();
        return item(Coin);
    }

    // What a skipped call answers, in the serializer's form.
    static std::string defaultOf(const std::string& result)
    {
        static const std::map<std::string, std::string> defaults = {
            { "bool", "false" }, { "std::string", "\"\"" }, { "int", "0" }, { "int8_t", "0" }, { "uint16_t", "0" }, { "float", "0" },
            { "Bsq::FloorViewMode", "0" }, { "Position", "nil" }, { "TPoint<int>", "{x=0,y=0}" }, { "TSize<int>", "{height=-1,width=-1}" },
            { "TRect<int>", "{height=0,width=0,x=0,y=0}" },
        };
        if (result.starts_with("std::shared_ptr<"))
            return "nil";
        if (result.starts_with("std::vector<"))
            return "{}";
        return defaults.at(result);
    }

    static inline const std::set<std::string> s_valueTypes = { "Position", "Color", "TSize<int>", "TPoint<int>", "TRect<int>" };
    static inline const std::set<std::string> s_classes = { "Tile", "UIMap", "UIMinimap" };
};

TEST_F(MapClassesTest, AMemberCallWithoutItsObjectWarnsOnceAndAnswersTheDefault)
{
    for (const auto& row : m_members) {
        const std::string& className = row.columns[0];
        const std::string call = className + "." + row.columns[1];
        std::string arguments;
        for (const auto& parameter : goldenlist::parameters(row))
            arguments += s_valueTypes.contains(parameter) ? ", {}" : ", nil";
        expose("other", unrelatedTo(className));
        const std::vector<std::string> objects = { "nil", "other", "nil" };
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
            const std::string& result = row.columns[4];
            EXPECT_EQ(answer, result == "void" ? "0|" : "1|" + defaultOf(result));
        }
    }
}

TEST_F(MapClassesTest, AnArgumentOfTheWrongTypeNamesItsTypeAndRunsNothing)
{
    int failing = 0;
    for (const auto& row : m_members) {
        const std::string& className = row.columns[0];
        const auto parameters = goldenlist::parameters(row);
        for (size_t position = 0; position < parameters.size(); ++position) {
            // A boolean or a string reads any value; a geometry value reads a string as its own form.
            const std::string& type = parameters[position];
            if (type == "bool" || type == "std::string" || type == "std::string_view" || (s_valueTypes.contains(type) && type != "Position"))
                continue;
            std::string arguments;
            for (size_t i = 0; i < parameters.size(); ++i)
                arguments += i == position ? ", 'wrong'" : s_valueTypes.contains(parameters[i]) ? ", {}" : ", nil";
            expose("target", objectOf(className));
            std::string answer;
            int warnings = 0;
            {
                LogCapture log;
                answer = eval("local ok, err = pcall(" + className + "." + row.columns[1] + ", target" + arguments + ") return tostring(ok) .. ':' .. tostring(err)");
                warnings = log.count(std::string(luabinder::nilObjectWarning));
            }
            SCOPED_TRACE(className + "." + row.columns[1] + " argument " + std::to_string(position + 1) + " " + type);
            ++failing;
            EXPECT_THAT(answer, testing::HasSubstr("attempt to cast a 'string' lua value to '"));
            EXPECT_EQ(warnings, 0);
        }
    }
    EXPECT_GT(failing, 0);
    // A missing position is no position at all, even for a missing map.
    EXPECT_THAT(eval("local ok, err = pcall(UIMap.isInRange, nil) return tostring(err)"), testing::HasSubstr("attempt to cast a 'nil' lua value to"));
}

TEST_F(MapClassesTest, ATileOfThreeThingsAnswersItsQueriesFromLua)
{
    const TilePtr tile = g_map.createTile(Center);
    tile->addThing(item(Ground), -1);
    tile->addThing(item(Coin), -1);
    const CreaturePtr walker = place(7, Center);
    expose("tile", tile);
    expose("creature", walker);
    const struct
    {
        const char* query;
        const char* answer;
    } cases[] = {
        { "tile:getThingCount()", "3" },
        { "tile:getThing(0):getId()", "100" },
        { "tile:getThing(1):getId()", "7" },
        { "tile:getThing(2):getId()", "104" },
        { "tile:getThing(-1)", "nil" },
        { "tile:getThing(3)", "nil" },
        { "tile:getThingStackPos(creature)", "1" },
        { "tile:getThingStackPos(Item.create(104))", "-1" },
        { "tile:getGround():getId()", "100" },
        { "tile:getTopCreature(false) == creature", "true" },
        { "tile:getTopThing():getId()", "104" },
        { "#tile:getItems() .. ' ' .. #tile:getCreatures() .. ' ' .. #tile:getThings()", "\"2 1 3\"" },
        { "tile:getPosition()", "{x=100,y=100,z=7}" },
        { "tile:hasCreatures()", "true" },
        { "tile:isEmpty()", "false" },
        { "tile:isWalkable(true)", "true" },
        { "tile:isWalkable(false)", "false" },
        { "tile:isPathable()", "true" },
        { "tile:isFullGround()", "false" },
        { "tile:hasElevation(1)", "false" },
        { "tile:hasFloorChange()", "false" },
        { "tile:isCovered(7, 'surplus', 3)", "false" },
        { "tile:getThings() ~= tile:getThings()", "true" },
        { "tile:getClassName() .. ' ' .. Tile.__baseName", "\"Tile AttachableObject\"" },
        { "creature:getTile() == tile", "true" },
        { "Item.create(104):getTile()", "nil" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(std::string("return ser(") + c.query + ")"), c.answer) << c.query;

    // A script's copy of the stack is its own.
    run("local things = tile:getThings() things[1] = nil table.remove(things)");
    EXPECT_EQ(tile->getThingCount(), 3);
    EXPECT_EQ(eval("return ser(tile:removeThing(tile:getThing(2)))"), "true");
    EXPECT_EQ(eval("return ser(tile:removeThing(tile:getThing(2)))"), "false");
    run("tile:addThing(Item.create(104), -1)");
    EXPECT_EQ(stack(tile), "100 c7 104");
}

// The colour a thing answers once marked yellow (marking keeps the thing's own alpha).
static Color markedYellow()
{
    const auto reference = Item::create(104);
    reference->setMarked(Color::yellow);
    return reference->getMarkedColor();
}

TEST_F(MapClassesTest, SelectMarksTheHighlightedThingYellowAndUnselectWhite)
{
    const TilePtr tile = g_map.createTile(Center);
    tile->addThing(item(Ground), -1);
    tile->addThing(item(Coin), -1);
    tile->addThing(item(Lamp), -1);
    expose("tile", tile);
    run("tile:select(2)");
    EXPECT_EQ(eval("return ser(tile:isSelected())"), "true");
    const ThingPtr marked = tile->getThing(1);
    EXPECT_EQ(marked->getMarkedColor(), markedYellow()) << "the first common item";
    EXPECT_EQ(eval("return ser(tile:getThing(2):isMarked())"), "false");
    run("tile:unselect()");
    EXPECT_EQ(eval("return ser(tile:isSelected())"), "false");
    EXPECT_EQ(marked->getMarkedColor(), Color::white);
}

TEST_F(MapClassesTest, AStackOfMoreThan127ThingsHighlightsItsTopThing)
{
    setConfig("game/tile", "max-things", uint8_t{ 255 });
    const TilePtr tile = g_map.createTile(Center);
    expose("tile", tile);
    // Roofs only: the unfiltered choice is the topmost of them.
    run("for i = 1, 200 do tile:addThing(Item.create(103), -1) end tile:select(2)");
    ASSERT_EQ(tile->getThingCount(), 200);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(tile->getThing(i)->getMarkedColor(), i == 199 ? markedYellow() : Color::white) << i;
    run("tile:unselect()");
    EXPECT_EQ(tile->getThing(199)->getMarkedColor(), Color::white);
}

TEST_F(MapClassesTest, TextAndTimerFromLuaAcceptTheirLimitAndRefuseBeyondIt)
{
    const TilePtr tile = g_map.createTile(Center);
    expose("tile", tile);
    EXPECT_EQ(eval("return ser(tile:getText()) .. ser(tile:getTimer())"), "\"\"0");
    run("tile:setText('hello', 'red') tile:setFill('#00ff0080')");
    EXPECT_EQ(eval("return tile:getText()"), "hello");
    EXPECT_EQ(tile->getTextObject()->getColor(), Color::red);
    EXPECT_EQ(tile->getFill(), Color(0, 255, 0, 128));

    run("tile:setTimer(300000, 'white')");
    m_clock.advance(1000);
    EXPECT_EQ(eval("return tile:getTimer()"), "299000");
    int warnings = 0;
    {
        LogCapture log;
        run("tile:setTimer(300001, 'white')");
        warnings = log.count("Max tile timer value is 300000 (300s)!");
    }
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(eval("return tile:getTimer()"), "299000");
    m_clock.advance(400000);
    EXPECT_EQ(eval("return tile:getTimer()"), "0");
}

TEST_F(MapClassesTest, AMapWidgetConvertsPointsAndPositionsAndFindsItsSpectators)
{
    const auto map = std::make_shared<UIMap>();
    map->mapView()->setCameraPosition(Center);
    map->setRect(Rect(0, 0, 480, 352));
    g_dispatcher.poll();
    map->prepareMapFrame();
    const TilePtr tile = g_map.createTile(Center.translated(2, 1));
    tile->addThing(item(Ground), -1);
    place(1, Center);
    place(2, Center.translated(3, 2));
    place(3, Position{ 100, 100, 6 });
    place(4, Center.translated(40, 0));
    expose("map", map);
    expose("tile", tile);

    EXPECT_EQ(eval("return ser(map:getCameraPosition())"), "{x=100,y=100,z=7}");
    EXPECT_EQ(eval("return ser(map:getVisibleDimension())"), "{height=11,width=15}");
    // A tile's point lies inside its rectangle, and the point finds the tile again.
    run("point = map:getTilePoint(tile:getPosition()) rect = map:getTileRect(tile:getPosition())");
    EXPECT_EQ(eval("return ser(point.x == rect.x and point.y == rect.y and rect.width > 0 and rect.width == rect.height)"), "true");
    EXPECT_EQ(eval("return ser(map:getPosition({ x = point.x + 1, y = point.y + 1 }))"), "{x=102,y=101,z=7}");
    EXPECT_EQ(eval("return ser(map:getTile({ x = point.x + 1, y = point.y + 1 }) == tile)"), "true");
    EXPECT_EQ(eval("return ser(map:isInRange({ x = 102, y = 101, z = 7 }))"), "true");
    EXPECT_EQ(eval("return ser(map:getTilePoint({ x = 140, y = 100, z = 7 }))"), "{x=0,y=0}");
    EXPECT_EQ(eval("return ser(map:getTileRect({ x = 140, y = 100, z = 7 }))"), "{height=0,width=0,x=0,y=0}");
    EXPECT_EQ(eval("return ser(map:getPosition({ x = 500, y = 10 }))"), "nil");

    const auto idsOf = [this](const std::string& call) {
        return eval("local ids = {} for _, c in ipairs(" + call + ") do ids[#ids + 1] = c:getId() end table.sort(ids) return table.concat(ids, ' ')");
    };
    EXPECT_EQ(idsOf("map:getSpectators(false)"), "1 2");
    EXPECT_EQ(idsOf("map:getSpectators(true)"), "1 2 3");

    run("map:setCameraPosition({ x = 140, y = 100, z = 7 })");
    EXPECT_EQ(idsOf("map:getSpectators(false)"), "4");
    EXPECT_EQ(eval("return ser(map:getCameraPosition())"), "{x=140,y=100,z=7}");
}
