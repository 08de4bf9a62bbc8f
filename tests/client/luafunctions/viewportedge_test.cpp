#include <gtest/gtest.h>

#include <memory>

#include <client/game/session/client.h>
#include <client/luafunctions/clientbindings.h>
#include <client/widgets/uimap.h>
#include <framework/luafunctions/bindinglisting.h>
#include <framework/ui/uimanager.h>

#include "client/map/maptestsupport.h"

// The viewport-edge globals over the widget tree, with and without the game's map widget.
class ViewportEdgeTest : public MapTest
{
protected:
    void SetUp() override
    {
        MapTest::SetUp();
        g_ui.init();
        luafunctions::clearBindingListing();
        luafunctions::registerMapSingletons();
    }

    void TearDown() override
    {
        if (m_map && !m_map->isDestroyed())
            m_map->destroy();
        m_map.reset();
        g_ui.terminate();
        g_dispatcher.poll();
        luafunctions::clearBindingListing();
        MapTest::TearDown();
    }

    bool drawing() { return eval("return tostring(isDrawingViewportEdge())") == "true"; }

    std::shared_ptr<UIMap> m_map;
};

TEST_F(ViewportEdgeTest, ThePairReachesOnlyTheGamesMapWidget)
{
    run("setDrawViewportEdge(true)");
    EXPECT_FALSE(drawing());

    // A map widget under another id is not the game's.
    m_map = std::make_shared<UIMap>();
    g_ui.getRootWidget()->addChild(m_map);
    m_map->mapView()->setCameraPosition(Center);
    m_map->setId("otherMap");
    run("setDrawViewportEdge(true)");
    EXPECT_FALSE(m_map->mapView()->isViewportEdgeInEffect());
    EXPECT_FALSE(drawing());

    m_map->setId("gameMapPanel");
    run("setDrawViewportEdge(true)");
    EXPECT_TRUE(m_map->mapView()->isViewportEdgeInEffect());
    EXPECT_TRUE(drawing());
    run("setDrawViewportEdge(false)");
    EXPECT_FALSE(drawing());
    run("setDrawViewportEdge(true)");

    // Once the widget is gone the pair answers as before it came.
    m_map->destroy();
    EXPECT_FALSE(drawing());
}
