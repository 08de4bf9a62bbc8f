#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <client/base/gameconfig.h>
#include <client/map/minimap.h>
#include <client/widgets/uimapanchorlayout.h>
#include <client/widgets/uiminimap.h>
#include <framework/qvml/qvmlnode.h>
#include <framework/ui/uirepaint.h>

#include "framework/ui/uitestsupport.h"

namespace
{
    // A minimap widget at (10, 20), 100 × 100 with a padding of 5, with
    // Lua handlers that write down its two events.
    class UIMinimapTest : public UITest
    {
    protected:
        void SetUp() override
        {
            UITest::SetUp();
            m_config = g_gameConfig;
            const GameConfig::Key* key = GameConfig::findKey("game", "sprite-size");
            ASSERT_NE(key, nullptr);
            ASSERT_TRUE(g_gameConfig.assign(*key, uint8_t{ 32 }));
            g_lua.registerClass<UIMinimap, UIWidget>();
            minimap = std::make_shared<UIMinimap>();
            s_made.push_back(minimap);
            minimap->setRect(Rect(10, 20, 100, 100));
            minimap->setPadding(5);
            expose("minimap", minimap);
            run(R"(
                events = {}
                local function where(p) return p and p.x .. ',' .. p.y .. ',' .. p.z or 'nil' end
                function minimap:onZoomChange(zoom, old) events[#events + 1] = 'zoom ' .. zoom .. ' ' .. old end
                function minimap:onCameraPositionChange(p, old) events[#events + 1] = 'camera ' .. where(p) .. ' ' .. where(old) end
            )");
        }

        void TearDown() override
        {
            minimap.reset();
            g_gameConfig = m_config;
            UITest::TearDown();
        }

        std::vector<std::string> events() { return takeList("events"); }

        // A 10 × 10 child placed by the minimap's map anchor layout.
        UIWidgetPtr anchoredChild()
        {
            minimap->setLayout(std::make_shared<UIMapAnchorLayout>(minimap));
            UIWidgetPtr child = make({}, minimap);
            child->setSize(Size(10, 10));
            return child;
        }

        std::shared_ptr<UIMinimap> minimap;
        GameConfig m_config;
    };
    using Events = std::vector<std::string>;
    const Position Camera{ 1000, 1000, 7 };
}

TEST_F(UIMinimapTest, ZoomMovesInPowersOfTwoWithinItsLimits)
{
    struct Step
    {
        const char* name;
        bool (*act)(UIMinimap&);
        bool answer;
        int zoom;
        float scale;
        Events events;
    };
    const Step steps[] = {
        { "setZoom(3)", [](UIMinimap& m) { return m.setZoom(3); }, true, 3, 8.0f, { "zoom 3 0" } },
        { "setZoom(3) again", [](UIMinimap& m) { return m.setZoom(3); }, true, 3, 8.0f, {} },
        { "setZoom(6)", [](UIMinimap& m) { return m.setZoom(6); }, false, 3, 8.0f, {} },
        { "setZoom(-2)", [](UIMinimap& m) { return m.setZoom(-2); }, true, -2, 0.25f, { "zoom -2 3" } },
        { "setZoom(-5)", [](UIMinimap& m) { return m.setZoom(-5); }, true, -5, 1.0f / 32, { "zoom -5 -2" } },
        { "zoomOut at the minimum", [](UIMinimap& m) { return m.zoomOut(); }, false, -5, 1.0f / 32, {} },
        { "zoomIn", [](UIMinimap& m) { return m.zoomIn(); }, true, -4, 1.0f / 16, { "zoom -4 -5" } },
        { "setMixZoom(-8), setZoom(-8)", [](UIMinimap& m) { m.setMixZoom(-8); return m.setZoom(-8); }, true, -8, 1.0f / 256, { "zoom -8 -4" } },
        // The limits do not move the zoom; a step past the 8-bit range wraps to the other end.
        { "setMaxZoom(127), setZoom(127)", [](UIMinimap& m) { m.setMaxZoom(127); return m.setZoom(127); }, true, 127, std::ldexp(1.0f, 127), { "zoom 127 -8" } },
        { "zoomIn at 127", [](UIMinimap& m) { return m.zoomIn(); }, false, 127, std::ldexp(1.0f, 127), {} },
        { "setMixZoom(-128), zoomIn at 127", [](UIMinimap& m) { m.setMixZoom(-128); return m.zoomIn(); }, true, -128, std::ldexp(1.0f, -128), { "zoom -128 127" } },
        { "zoomOut at -128", [](UIMinimap& m) { return m.zoomOut(); }, true, 127, std::ldexp(1.0f, 127), { "zoom 127 -128" } },
    };
    for (const Step& step : steps) {
        EXPECT_EQ(step.act(*minimap), step.answer) << step.name;
        EXPECT_EQ(minimap->getZoom(), step.zoom) << step.name;
        EXPECT_EQ(minimap->getScale(), step.scale) << step.name;
        EXPECT_EQ(events(), step.events) << step.name;
    }
    EXPECT_EQ(minimap->getMinZoom(), -128);
    EXPECT_EQ(minimap->getMaxZoom(), 127);
}

TEST_F(UIMinimapTest, CameraAndFloorsRaiseOnlyRealMoves)
{
    // No camera yet: no floor to move from.
    EXPECT_FALSE(minimap->floorUp());
    EXPECT_FALSE(minimap->floorDown());
    minimap->setCameraPosition({ 1000, 1000, 0 });
    minimap->setCameraPosition({ 1000, 1000, 0 });
    EXPECT_EQ(events(), (Events{ "camera 1000,1000,0 nil" }));
    EXPECT_FALSE(minimap->floorUp());
    EXPECT_TRUE(minimap->floorDown());
    EXPECT_EQ(minimap->getCameraPosition(), Position(1000, 1000, 1));
    EXPECT_EQ(events(), (Events{ "camera 1000,1000,1 1000,1000,0" }));
    minimap->setCameraPosition({ 1000, 1000, 15 });
    events();
    EXPECT_FALSE(minimap->floorDown());
    EXPECT_TRUE(minimap->floorUp());
    EXPECT_EQ(events(), (Events{ "camera 1000,1000,14 1000,1000,15" }));
}

TEST_F(UIMinimapTest, GeometryUsesThePaddingRectangle)
{
    minimap->setCameraPosition(Camera);
    const Rect area(15, 25, 90, 90);
    for (const int zoom : { 0, 1, 2, 3 }) {
        ASSERT_TRUE(minimap->setZoom(static_cast<int8_t>(zoom)));
        const float scale = minimap->getScale();
        for (const Position& p : { Camera, Camera.translated(-3, 5), Camera.translated(4, -2) }) {
            EXPECT_EQ(minimap->getTilePoint(p), Minimap::getTilePoint(p, area, Camera, scale)) << zoom;
            EXPECT_EQ(minimap->getTileRect(p), Minimap::getTileRect(p, area, Camera, scale)) << zoom;
            EXPECT_EQ(minimap->getTilePosition(minimap->getTilePoint(p)), p) << zoom << " " << p.toString();
        }
    }
    // The camera's tile lies in the middle of the padding rectangle.
    ASSERT_TRUE(minimap->setZoom(0));
    EXPECT_EQ(minimap->getTilePoint(Camera), Point(15 + 44, 25 + 44));
    EXPECT_EQ(minimap->getTilePoint({ 1000, 1000, 6 }), Point(-1, -1));
    EXPECT_FALSE(minimap->getTileRect({ 1000, 1000, 6 }).isValid());
}

TEST_F(UIMinimapTest, StyleReadsZoomAndLimitsInTheirOrder)
{
    struct Case
    {
        std::vector<std::pair<const char*, const char*>> properties;
        int zoom;
        float scale;
    };
    const Case cases[] = {
        // 6 is above the default maximum when the zoom is read.
        { { { "zoom", "6" }, { "max-zoom", "6" } }, 0, 1.0f },
        { { { "max-zoom", "6" }, { "zoom", "6" } }, 6, 64.0f },
        { { { "zoom", "-7" }, { "min-zoom", "-7" } }, 0, 1.0f },
        { { { "min-zoom", "-7" }, { "zoom", "-7" } }, -7, 1.0f / 128 },
    };
    for (const Case& c : cases) {
        auto widget = std::make_shared<UIMinimap>();
        s_made.push_back(widget);
        auto style = QVMLNode::create("Minimap", true);
        for (const auto& [tag, value] : c.properties)
            style->addChild(QVMLNode::create(tag, value));
        widget->applyStyle(style);
        EXPECT_EQ(widget->getZoom(), c.zoom) << c.properties[0].first;
        EXPECT_EQ(widget->getScale(), c.scale) << c.properties[0].first;
    }
}

TEST_F(UIMinimapTest, ModesRepaintOnlyWhenTheyChange)
{
    struct Case
    {
        void (*act)(UIMinimap&);
        bool repaints;
    };
    const Case cases[] = {
        { [](UIMinimap& m) { m.setSatelliteMode(true); }, true },
        { [](UIMinimap& m) { m.setSatelliteMode(true); }, false },
        { [](UIMinimap& m) { m.setUseStaticMinimap(true); }, true },
        { [](UIMinimap& m) { m.setFloorSeparatorOpacity(1.5f); }, false },
        { [](UIMinimap& m) { m.setFloorSeparatorOpacity(-1.0f); }, true },
        { [](UIMinimap& m) { m.setFloorSeparatorOpacity(0.0f); }, false },
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const uint64_t before = uirepaint::requestCount();
        cases[i].act(*minimap);
        EXPECT_EQ(uirepaint::requestCount() != before, cases[i].repaints) << i;
    }
    EXPECT_TRUE(minimap->isSatelliteMode());
    EXPECT_TRUE(minimap->isUseStaticMinimap());
    EXPECT_EQ(minimap->getFloorSeparatorOpacity(), 0.0f);
}

TEST_F(UIMinimapTest, PositionAnchorsFollowTheirTiles)
{
    // Without the map anchor layout the calls do nothing.
    UIWidgetPtr loose = make({}, minimap);
    loose->setRect(Rect(1, 2, 10, 10));
    minimap->fillPosition(loose, Camera);
    EXPECT_EQ(loose->getRect(), Rect(1, 2, 10, 10));

    minimap->setCameraPosition(Camera);
    ASSERT_TRUE(minimap->setZoom(1));
    const Position tile = Camera.translated(3, -2);
    const UIWidgetPtr filled = anchoredChild();
    minimap->fillPosition(filled, tile);
    const Point p = minimap->getTilePoint(tile);
    // Sprite size 32 at scale 2.
    EXPECT_EQ(filled->getRect(), Rect::fromEdges(p.x - 31, p.y - 31, p.x + 32, p.y + 32));

    // A second centring replaces the first; the child keeps its size as the zoom changes.
    const UIWidgetPtr centred = make({}, minimap);
    centred->setSize(Size(10, 10));
    minimap->centerInPosition(centred, Camera);
    minimap->centerInPosition(centred, tile);
    for (const int zoom : { 1, 3, 0 }) {
        ASSERT_TRUE(minimap->setZoom(static_cast<int8_t>(zoom)));
        const Rect around = minimap->getTileRect(tile);
        EXPECT_EQ(centred->getRect().center(), around.center()) << zoom;
        EXPECT_EQ(centred->getRect().size(), Size(10, 10)) << zoom;
    }

    // On another floor than the camera every anchored edge goes to 0.
    minimap->centerInPosition(centred, { tile.x, tile.y, 6 });
    EXPECT_EQ(centred->getRect().center(), Point(0, 0));
}
