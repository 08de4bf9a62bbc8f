#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <client/widgets/uimap.h>

#include "client/map/maptestsupport.h"

// A map widget over the test map, its view's camera on the map's centre.
class UIMapTest : public MapTest
{
protected:
    void SetUp() override
    {
        MapTest::SetUp();
        m_map = std::make_shared<UIMap>();
        m_map->mapView()->setCameraPosition(Center);
    }

    void TearDown() override
    {
        m_map.reset();
        MapTest::TearDown();
    }

    // Geometry events come at the next poll.
    void setRect(const Rect& rect)
    {
        m_map->setRect(rect);
        g_dispatcher.poll();
    }

    std::shared_ptr<UIMap> m_map;
};

TEST_F(UIMapTest, ZoomStepsStopAtTheLimits)
{
    ASSERT_EQ(m_map->getZoom(), 11);
    std::vector<int> zooms;
    while (m_map->zoomIn())
        zooms.push_back(m_map->getZoom());
    EXPECT_EQ(zooms, (std::vector<int>{ 9, 7, 5, 3 }));
    EXPECT_EQ(m_map->mapView()->getVisibleDimension(), Size(5, 3)) << "int(3 × 15 ÷ 11) = 4, made odd";

    m_map->setMaxZoomOut(13);
    m_map->setZoom(12);
    EXPECT_TRUE(m_map->zoomOut());
    EXPECT_EQ(m_map->getZoom(), 13) << "one step short of the limit";
    EXPECT_FALSE(m_map->zoomOut());

    m_map->setMaxZoomOut(513);
    EXPECT_FALSE(m_map->setZoom(1000));
    EXPECT_EQ(m_map->getZoom(), 513);
    m_map->setZoom(12);
    EXPECT_EQ(m_map->mapView()->getVisibleDimension(), Size(5, 3)) << "17 × 13 is beyond the aware range: the view keeps its dimension";
    m_map->setLimitVisibleDimension(false);
    EXPECT_EQ(m_map->mapView()->getVisibleDimension(), Size(17, 13));
    m_map->setZoom(11);
    EXPECT_EQ(m_map->mapView()->getVisibleDimension(), Size(15, 11));
}

TEST_F(UIMapTest, LimitsFromScriptsStayInRangeAndInOrder)
{
    const struct
    {
        int maxIn;
        int maxOut;
        int zoom;
        uint16_t expected;
    } cases[] = {
        { -128, 513, 0, 1 },     // a negative limit is the smallest zoom
        { 20, 10, 15, 15 },      // swapped limits still clamp between them
        { 20, 10, 30, 20 },
        { 20, 10, 1, 10 },
        { 3, 100000, 70000, 65535 },
    };
    for (const auto& c : cases) {
        m_map->setMaxZoomIn(c.maxIn);
        m_map->setMaxZoomOut(c.maxOut);
        m_map->setZoom(c.zoom);
        EXPECT_EQ(m_map->getZoom(), c.expected) << c.maxIn << " " << c.maxOut << " " << c.zoom;
        EXPECT_GE(m_map->getMaxZoomIn(), 1);
    }
    m_map->setMaxZoomIn(20);
    m_map->setMaxZoomOut(10);
    m_map->setZoom(15);
    EXPECT_FALSE(m_map->zoomIn());
    EXPECT_FALSE(m_map->zoomOut());
    EXPECT_EQ(m_map->getZoom(), 15);
}

TEST_F(UIMapTest, TheMapRectKeepsTheAspectInsideThePadding)
{
    setRect(Rect(10, 20, 302, 222));
    EXPECT_EQ(m_map->getMapRect().size(), Size(300, 220));
    EXPECT_EQ(m_map->getMapRect().topLeft(), Point(11, 21));

    // A wide widget: the height fills it, the width follows the aspect.
    setRect(Rect(0, 0, 602, 222));
    EXPECT_EQ(m_map->getMapRect().size(), Size(300, 220));
    EXPECT_EQ(m_map->getMapRect().left(), 151);

    // Tiles on the screen: the camera's tile and one on another floor.
    setRect(Rect(0, 0, 482, 354));
    m_map->prepareMapFrame();
    EXPECT_EQ(m_map->getTilePoint(Center), Point(1 + 7 * 32, 1 + 5 * 32));
    EXPECT_EQ(m_map->getTileRect(Center), Rect(1 + 7 * 32, 1 + 5 * 32, 32, 32));
    EXPECT_EQ(m_map->getTilePoint({ 100, 100, 6 }), Point(0, 0));
    EXPECT_EQ(m_map->getTileRect({ 100, 100, 6 }), Rect::fromEdges(0, 0, -1, -1));
    EXPECT_EQ(m_map->mapView()->getPosition(m_map->getTilePoint(Center) + Point(16, 16)), Center);
}
