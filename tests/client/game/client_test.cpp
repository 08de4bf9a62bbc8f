#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <client/game/item.h>
#include <client/game/session/client.h>
#include <client/game/session/gamemapdrawer.h>
#include <framework/core/eventdispatcher.h>
#include <framework/core/resourcemanager.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/ui/uimanager.h>
#include <framework/ui/uiwidget.h>

#include "framework/luaengine/luatestsupport.h"
#include "onlinegametest.h"

TEST(Client, StartUpAlphaFactors)
{
    for (int source = -1; source <= Client::EffectSourceCount; ++source)
        EXPECT_FLOAT_EQ(g_client.getEffectAlpha(source), 1.0f) << source;
    EXPECT_FLOAT_EQ(g_client.getMissileAlpha(), 1.0f);
}

// The catalogue's textures are built on the workers, whatever the scripts set.
TEST(Client, TheAssetCatalogueForcesAsynchronousTextures)
{
    const uint16_t savedVersion = g_gameFeatures.getProtocolVersion();
    const bool savedFeature = g_gameFeatures.getFeature(Bsq::GameDatWithAppearances);
    struct Case { uint16_t version; bool datWithAppearances; bool async; };
    const Case cases[] = { { 1100, false, false }, { 1281, false, true }, { 1405, false, true }, { 1405, true, false } };
    for (const Case& c : cases) {
        g_gameFeatures.storeProtocolVersion(c.version);
        g_gameFeatures.setFeature(Bsq::GameDatWithAppearances, c.datWithAppearances);
        EXPECT_EQ(g_client.isLoadingAsyncTexture(), c.async) << c.version << " " << c.datWithAppearances;
        EXPECT_EQ(g_client.isLoadingAsyncTextureForced(), c.async) << c.version << " " << c.datWithAppearances;
    }
    g_gameFeatures.storeProtocolVersion(savedVersion);
    g_gameFeatures.setFeature(Bsq::GameDatWithAppearances, savedFeature);
}

TEST(Client, EachSetterOwnsOneEffectSource)
{
    struct Case { const char* setter; std::function<void(Client&, float)> set; int source; };
    const Case cases[] = {
        { "setOwnSpellEffectAlpha", &Client::setOwnSpellEffectAlpha, 1 },
        { "setEffectAlpha", &Client::setEffectAlpha, 0 },
        { "setOtherPlayerSpellEffectAlpha", &Client::setOtherPlayerSpellEffectAlpha, 2 },
        { "setCreatureSpellEffectAlpha", &Client::setCreatureSpellEffectAlpha, 3 },
        { "setBossAreaCreatureEffectAlpha", &Client::setBossAreaCreatureEffectAlpha, 4 },
    };
    for (const auto& c : cases) {
        Client client;
        c.set(client, 0.25f);
        for (int source = -1; source <= Client::EffectSourceCount; ++source)
            EXPECT_FLOAT_EQ(client.getEffectAlpha(source), source == c.source ? 0.25f : 1.0f) << c.setter << " " << source;
        EXPECT_FLOAT_EQ(client.getMissileAlpha(), 1.0f) << c.setter;
    }

    Client client;
    client.setMissileAlpha(0.5f);
    EXPECT_FLOAT_EQ(client.getMissileAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(client.getEffectAlpha(1), 1.0f);
}

namespace
{
    std::string poolName(DrawPoolType type)
    {
        switch (type) {
            case DrawPoolType::MAP: return "MAP";
            case DrawPoolType::CREATURE_INFORMATION: return "CREATURE_INFORMATION";
            case DrawPoolType::LIGHT: return "LIGHT";
            case DrawPoolType::FOREGROUND_MAP: return "FOREGROUND_MAP";
            case DrawPoolType::FOREGROUND: return "FOREGROUND";
            default: return "LAST";
        }
    }

    // A map widget that notes what the client asks of it.
    class NotingGameMap : public UIWidget, public GameMapDrawer
    {
    public:
        void prepareMapFrame() override { note("prepare"); }
        void drawMapPool(DrawPoolType type) override { note(poolName(type)); }
        void note(const std::string& what) { calls += (calls.empty() ? "" : " ") + what; }
        std::string calls;
    };
}

// An online session with the widget tree, the draw pools and the draw dispatcher.
class ClientDrawTest : public OnlineGameTest
{
protected:
    void SetUp() override
    {
        OnlineGameTest::SetUp();
        g_resources.init(nullptr);
        ASSERT_TRUE(g_resources.addSearchPath(m_root.string(), true));
        g_ui.init();
        g_atlas.init(0);
        g_drawDispatcher.init();
    }
    void TearDown() override
    {
        g_ui.terminate();
        g_dispatcher.poll();
        g_drawDispatcher.poll();
        g_atlas.terminate();
        g_resources.terminate();
        OnlineGameTest::TearDown();
    }

    static std::shared_ptr<NotingGameMap> addMap(const std::string& id, const UIWidgetPtr& parent = g_ui.getRootWidget())
    {
        auto map = std::make_shared<NotingGameMap>();
        map->setId(id);
        parent->addChild(map);
        return map;
    }
};

TEST_F(ClientDrawTest, TheGameMapPanelIsPickedUpBeforeAFrameAndDroppedOnceDestroyed)
{
    Client client;
    client.preLoad();
    EXPECT_EQ(client.getGameMapDrawer(), nullptr);
    // Another id is not the game's map; the game's is found at any depth.
    const auto other = addMap("otherMap");
    client.preLoad();
    EXPECT_EQ(client.getGameMapDrawer(), nullptr);
    const auto first = addMap("gameMapPanel", other);
    EXPECT_EQ(client.getGameMapDrawer(), nullptr);
    client.preLoad();
    EXPECT_EQ(client.getGameMapDrawer(), first.get());
    client.preLoad();
    EXPECT_EQ(first->calls, "prepare prepare");

    // A rebuilt game screen: the next frame holds the new widget.
    first->destroy();
    const auto second = addMap("gameMapPanel");
    client.preLoad();
    EXPECT_EQ(client.getGameMapDrawer(), second.get());
    EXPECT_EQ(client.getGameMapWidget(), second);
    EXPECT_EQ(first->calls, "prepare prepare");
    second->destroy();
    client.preLoad();
    EXPECT_EQ(client.getGameMapDrawer(), nullptr);
    EXPECT_EQ(client.getGameMapWidget(), nullptr);
}

// Offline the frame loop asks the client nothing: the game's end itself lets the widgets go.
TEST_F(ClientDrawTest, TheGameEndDropsTheMapWidgetsAndTheNextSessionPicksTheMapUpAgain)
{
    const auto map = addMap("gameMapPanel");
    g_client.setMapWidget(map);
    g_client.preLoad();
    ASSERT_EQ(g_client.getGameMapDrawer(), map.get());

    g_game.disconnect();
    ASSERT_FALSE(g_game.isOnline());
    EXPECT_EQ(g_client.getGameMapDrawer(), nullptr);
    EXPECT_EQ(g_client.getMapWidget(), nullptr);
    EXPECT_FALSE(map->isDestroyed()) << "the widget lives on in the tree";
    map->destroy();

    startSession();
    const auto next = addMap("gameMapPanel");
    g_client.preLoad();
    EXPECT_EQ(g_client.getGameMapDrawer(), next.get());
    g_game.disconnect();
    startSession();
}

// Widgets attached to things take the held game map widget as their parent,
// the one the frames draw through.
TEST_F(ClientDrawTest, WidgetsAttachedToThingsTakeTheHeldMapWidgetAsTheirParent)
{
    const auto map = addMap("gameMapPanel");
    const auto item = Item::create(1);
    const auto early = std::make_shared<UIWidget>();
    item->attachWidget(early);
    EXPECT_EQ(early->getParent(), nullptr) << "no map widget is held before the first frame";

    g_client.preLoad();
    const auto label = std::make_shared<UIWidget>();
    item->attachWidget(label);
    EXPECT_EQ(label->getParent(), map);
    EXPECT_EQ(g_client.getMapWidget(), map);
    item->clearAttachedWidgets(false);
}

TEST_F(ClientDrawTest, ThePoolsAreDrawnThroughTheMapWidgetWhileOnlineAndForegroundMapPollsTheDrawDispatcher)
{
    Client client;
    const auto map = addMap("gameMapPanel");
    client.preLoad();
    map->calls.clear();
    for (const DrawPoolType type : { DrawPoolType::MAP, DrawPoolType::LIGHT, DrawPoolType::FOREGROUND_MAP }) {
        g_drawDispatcher.addEvent([map] { map->note("task"); });
        client.draw(type);
    }
    EXPECT_EQ(map->calls, "MAP LIGHT task task task FOREGROUND_MAP");

    g_game.disconnect();
    ASSERT_FALSE(g_game.isOnline());
    map->calls.clear();
    for (const DrawPoolType type : { DrawPoolType::MAP, DrawPoolType::LIGHT, DrawPoolType::FOREGROUND_MAP })
        client.draw(type);
    EXPECT_EQ(map->calls, "");
}

TEST_F(ClientDrawTest, CanDrawFollowsTheSessionThePoolAndTheMapWidget)
{
    struct Case
    {
        DrawPoolType type;
        bool online, poolWants, mapHeld, expected;
    };
    // A pool wants a repaint when one is asked of it while it is enabled.
    const Case cases[] = {
        { DrawPoolType::MAP, true, false, false, true },
        { DrawPoolType::MAP, false, true, true, false },
        { DrawPoolType::CREATURE_INFORMATION, true, true, false, true },
        { DrawPoolType::CREATURE_INFORMATION, true, false, true, false },
        { DrawPoolType::CREATURE_INFORMATION, false, true, true, false },
        { DrawPoolType::FOREGROUND_MAP, true, true, false, true },
        { DrawPoolType::FOREGROUND_MAP, true, false, true, false },
        { DrawPoolType::FOREGROUND_MAP, false, true, true, false },
        { DrawPoolType::FOREGROUND, false, true, false, true },
        { DrawPoolType::FOREGROUND, true, false, true, false },
        { DrawPoolType::LIGHT, true, true, true, true },
        { DrawPoolType::LIGHT, true, true, false, false },
        { DrawPoolType::LIGHT, true, false, true, false },
        { DrawPoolType::LIGHT, false, true, true, false },
        { DrawPoolType::LAST, true, true, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(poolName(c.type) + (c.online ? " online" : " offline") + (c.poolWants ? " wanted" : "") + (c.mapHeld ? " held" : ""));
        if (c.online && !g_game.isOnline())
            startSession();
        if (!c.online)
            g_game.disconnect();
        for (int i = 0; i < static_cast<int>(DrawPoolType::LAST); ++i) {
            const auto type = static_cast<DrawPoolType>(i);
            g_atlas.setEnabled(type, c.poolWants);
            g_atlas.get(type)->repaint();
        }
        Client client;
        std::shared_ptr<NotingGameMap> map;
        if (c.mapHeld)
            map = addMap("gameMapPanel");
        client.preLoad();
        ASSERT_EQ(client.getGameMapDrawer() != nullptr, c.mapHeld);
        EXPECT_EQ(client.canDraw(c.type), c.expected);
        if (map)
            map->destroy();
    }
}

TEST_F(ClientDrawTest, StartUpAndShutDownRunTheMapAndMinimapBetweenTheGameSetupAndTheGame)
{
    std::string order;
    const auto note = [&order](const std::string& step) {
        const size_t items = g_things.getThingTypes(ThingCategoryItem).size();
        order += step + (g_game.isOnline() ? " online" : " offline") + " items=" + std::to_string(items) + ";";
    };
    Client client;
    client.setMapLifecycle({
        .startMap = [&note] { note("map start"); },
        .startMinimap = [&note] { note("minimap start"); },
        .stopMap = [&note, &client] { note(client.getMapWidget() ? "map stop, widget held" : "map stop"); },
        .stopMinimap = [&note] { note("minimap stop"); },
    });
    client.setMapWidget(std::make_shared<UIWidget>());
    // The game ends and the map widget goes before the map stops; the thing types go after the minimap.
    client.terminate();
    EXPECT_EQ(order, "map stop offline items=" + std::to_string(LastItem + 1) + ";minimap stop offline items=" + std::to_string(LastItem + 1) + ";");
    EXPECT_TRUE(g_things.getThingTypes(ThingCategoryItem).empty());

    // The game and the thing types start after the minimap.
    order.clear();
    startSession();
    client.init();
    EXPECT_EQ(order, "map start online items=0;minimap start online items=0;");
    EXPECT_FALSE(g_game.isOnline());
    EXPECT_EQ(g_things.getThingTypes(ThingCategoryItem).size(), 1u);
    // The fixture ends a running session, which clears its names for the tests after this one.
    g_game.disconnect();
    startSession();
}
