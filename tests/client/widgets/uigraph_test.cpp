#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <client/widgets/uigraph.h>
#include <framework/qvml/qvmlnode.h>
#include <framework/stdext/logger.h>

#include "framework/ui/uitestsupport.h"

class UIGraphTest : public UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        g_lua.registerClass<UIGraph, UIWidget>();
        graph = std::make_shared<UIGraph>();
        s_made.push_back(graph);
        graph->setId("fps");
        graph->setRect(Rect(0, 0, 101, 51));
        g_logger.setOnLog([this](Fw::LogLevel level, std::string_view message, int64_t) {
            if (level == Fw::LogWarning)
                warnings.emplace_back(message);
        });
    }

    std::vector<int32_t> values(size_t index) const
    {
        const auto& series = graph->graph(index).values;
        return { series.begin(), series.end() };
    }

    std::shared_ptr<UIGraph> graph;
    std::vector<std::string> warnings;
};

TEST(UIGraphFormat, ValuesShortenToKAndKK)
{
    const struct
    {
        int64_t value;
        const char* text;
    } cases[] = { { 0, "0" },           { 999, "999" },          { 1000, "1K" },         { 1500, "1.5K" },       { 2000, "2K" },
                  { 123456, "123.5K" }, { 2'500'000, "2.5KK" },  { 150'000'000, "150KK" }, { 3'000'000, "3KK" }, { -2500, "-2.5K" },
                  { -7, "-7" },         { 999'999, "1000.0K" } };
    for (const auto& c : cases)
        EXPECT_EQ(UIGraph::formatValue(c.value), c.text) << c.value;
}

TEST_F(UIGraphTest, IndexesAreOneBasedAndOutsideOnesAreRefusedWithTheirWarning)
{
    EXPECT_EQ(graph->createGraph(), 1u);
    EXPECT_EQ(graph->createGraph(), 2u);
    EXPECT_EQ(graph->getGraphsCount(), 2u);

    graph->addValue(0, 5);
    graph->addValue(3, 5);
    EXPECT_TRUE(values(1).empty());
    EXPECT_TRUE(values(2).empty());
    const std::string usage = "[UIGraph::addValue (fps)] Graph of index 0 out of bounds. Use:\n"
                              "    if graph:getGraphsCount() == 0 then\n"
                              "        graph:createGraph()\n"
                              "        graph:setLineWidth(1, 1)\n"
                              "        graph:setLineColor(1, \"#FF0000\")\n"
                              "    end\n"
                              "    graph:addValue(1,value)";
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], usage);
    EXPECT_NE(warnings[1].find("Graph of index 3 out of bounds. Use:"), std::string::npos);

    warnings.clear();
    graph->setLineWidth(3, 4);
    graph->setLineColor(0, Color::red);
    graph->setInfoText(3, "x");
    graph->setInfoLineColor(3, Color::red);
    graph->setTextBackground(3, Color::red);
    graph->setGraphVisible(3, false);
    const std::vector<std::string> expected = {
        "[UIGraph::setLineWidth (fps)] Graph of index 3 out of bounds.",     "[UIGraph::setLineColor (fps)] Graph of index 0 out of bounds.",
        "[UIGraph::setInfoText (fps)] Graph of index 3 out of bounds.",      "[UIGraph::setInfoLineColor (fps)] Graph of index 3 out of bounds.",
        "[UIGraph::setTextBackground (fps)] Graph of index 3 out of bounds.", "[UIGraph::setGraphVisible (fps)] Graph of index 3 out of bounds.",
    };
    EXPECT_EQ(warnings, expected);
    EXPECT_EQ(graph->graph(2).lineWidth, 1);
    EXPECT_TRUE(graph->graph(2).visible);
}

TEST_F(UIGraphTest, TheCapacityTrimsOnTheNextValueAsAnUnsignedCount)
{
    graph->createGraph();
    graph->setCapacity(3);
    for (const int32_t v : { 1, 2, 3, 4 })
        graph->addValue(1, v);
    EXPECT_EQ(values(1), (std::vector<int32_t>{ 2, 3, 4 }));
    graph->setCapacity(1);
    EXPECT_EQ(values(1).size(), 3u) << "kept until the next value";
    graph->addValue(1, 5);
    EXPECT_EQ(values(1), (std::vector<int32_t>{ 5 }));

    // 0 keeps nothing, not even the value just added.
    graph->setCapacity(0);
    graph->addValue(1, 6);
    EXPECT_TRUE(values(1).empty());

    // A negative capacity is a huge unsigned one: it never trims.
    for (const int32_t capacity : { -1, INT32_MIN }) {
        graph->setCapacity(capacity);
        for (int32_t v = 0; v < 150; ++v)
            graph->addValue(1, v);
    }
    EXPECT_EQ(values(1).size(), 300u);
}

TEST_F(UIGraphTest, SmallValuesAreSkippedTenAtATime)
{
    graph->createGraph();
    graph->addValue(1, 0, true);
    for (int i = 0; i < 10; ++i)
        graph->addValue(1, i % 3, true);
    EXPECT_EQ(values(1).size(), 1u) << "ten small values after a small one are dropped";
    graph->addValue(1, 2, true);
    EXPECT_EQ(values(1).size(), 2u) << "the eleventh is stored";
    graph->addValue(1, 1, true);
    EXPECT_EQ(values(1).size(), 2u);
    graph->addValue(1, 3, true);
    graph->addValue(1, 2, false);
    EXPECT_EQ(values(1), (std::vector<int32_t>{ 0, 2, 3, 2 })) << "a large value and the flag off always store";
}

TEST_F(UIGraphTest, PointsSpanThePaddingScaledToEachGraphsRange)
{
    // Padding 0..100 × 0..50: w = 101, h = 51.
    graph->createGraph();
    graph->createGraph();
    graph->createGraph();
    for (const int32_t v : { 10, 20, 30 })
        graph->addValue(1, v);
    for (const int32_t v : { 7, 7 })
        graph->addValue(2, v);
    graph->updateGraph();
    EXPECT_EQ(graph->graph(1).points, (std::vector<Point>{ { 0, 51 }, { 50, 25 }, { 101, 0 } }));
    EXPECT_EQ(graph->graph(2).points, (std::vector<Point>{ { 0, 51 }, { 101, 51 } })) << "equal values lie one below the bottom";
    // The last graph with values gives the range, the first the average.
    EXPECT_EQ(graph->getMaximumLabel(), "7");
    EXPECT_EQ(graph->getMinimumLabel(), "7");
    EXPECT_EQ(graph->getAverageLabel(), "20");
    EXPECT_FALSE(graph->needsUpdate());

    graph->clear();
    graph->createGraph();
    graph->addValue(1, -2500);
    graph->addValue(1, 1500);
    graph->updateGraph();
    EXPECT_EQ(graph->getMinimumLabel(), "-2.5K");
    EXPECT_EQ(graph->getMaximumLabel(), "1.5K");

    graph->clear();
    graph->createGraph();
    graph->addValue(1, 9);
    graph->updateGraph();
    EXPECT_EQ(graph->graph(1).points, (std::vector<Point>{ { 0, 51 } })) << "one value: at the left, one below the bottom";

    graph->clear();
    graph->createGraph();
    graph->updateGraph();
    EXPECT_EQ(graph->getMaximumLabel(), "1");
    EXPECT_EQ(graph->getMinimumLabel(), "0");
    EXPECT_EQ(graph->getAverageLabel(), "0.5");
}

TEST_F(UIGraphTest, HidingClearsTheUpdateAndValuesSetItAgain)
{
    graph->createGraph();
    graph->addValue(1, 1);
    EXPECT_TRUE(graph->needsUpdate());
    graph->onVisibilityChange(false);
    EXPECT_FALSE(graph->needsUpdate());
    graph->addValue(1, 2);
    EXPECT_TRUE(graph->needsUpdate());
}

TEST_F(UIGraphTest, TheHoverReadOutFollowsTheNearestValueAndStaysWhileTheIndexDoes)
{
    graph->createGraph();
    for (const int32_t v : { 0, 100, 50 })
        graph->addValue(1, v);
    UIGraph::Graph& first = const_cast<UIGraph::Graph&>(graph->graph(1));
    // step 50.5: x 60 is nearest the middle value.
    EXPECT_TRUE(graph->updateGraphInfo(first, 60));
    EXPECT_EQ(first.infoIndex, 1);
    EXPECT_EQ(first.infoLine, Rect::fromEdges(50, 0, 50, 50));
    EXPECT_EQ(first.infoText, "Value:  100") << "the label's blank and the separator";
    EXPECT_EQ(first.innerMarker, Rect(47, -3, 5, 5));
    EXPECT_EQ(first.outerMarker, Rect(46, -4, 7, 7));
    // Without a font the text is 0 × 0: the box lies left of the line in the right half.
    EXPECT_EQ(first.infoBox, Rect::fromEdges(17, -4, 40, 3));
    EXPECT_EQ(first.infoBox, first.savedInfoBox);
    EXPECT_FALSE(graph->updateGraphInfo(first, 70)) << "the same index";
    graph->addValue(1, 7);
    EXPECT_FALSE(graph->updateGraphInfo(first, 40)) << "values added meanwhile do not move it";
    EXPECT_EQ(first.infoText, "Value:  100");
    EXPECT_TRUE(graph->updateGraphInfo(first, -500));
    EXPECT_EQ(first.infoIndex, 0) << "clamped to the first value";
    EXPECT_TRUE(graph->updateGraphInfo(first, 5000));
    EXPECT_EQ(first.infoIndex, 3) << "clamped to the last value";

    // A padding of no width: every value under the left edge, no division by zero.
    graph->setRect(Rect(0, 0, 0, 51));
    first.infoIndex = -1;
    EXPECT_TRUE(graph->updateGraphInfo(first, 30));
    EXPECT_EQ(first.infoIndex, 0);
}

TEST_F(UIGraphTest, InfoBoxesOfSeveralGraphsMoveApartAndIntoThePadding)
{
    graph->createGraph();
    graph->createGraph();
    auto& first = const_cast<UIGraph::Graph&>(graph->graph(1));
    auto& second = const_cast<UIGraph::Graph&>(graph->graph(2));
    first.savedInfoBox = Rect::fromEdges(10, 20, 40, 30);
    second.savedInfoBox = Rect::fromEdges(20, 25, 50, 35);
    graph->arrangeInfoBoxes();
    // The first meets only the later graph's empty box: unmoved.
    EXPECT_EQ(first.infoBox, first.savedInfoBox);
    // The second overlaps the first: moved above it, 2 pixels apart.
    EXPECT_EQ(second.infoBox, Rect::fromEdges(20, 8, 50, 18));

    // Pushed above the top it comes back down and then below the first box.
    second.savedInfoBox = Rect::fromEdges(20, 15, 50, 25);
    first.savedInfoBox = Rect::fromEdges(10, 5, 40, 15);
    graph->arrangeInfoBoxes();
    EXPECT_EQ(second.infoBox, Rect::fromEdges(20, 17, 50, 27));

    // With one graph nothing is moved, not even into the padding.
    graph->clear();
    graph->createGraph();
    auto& only = const_cast<UIGraph::Graph&>(graph->graph(1));
    only.savedInfoBox = Rect::fromEdges(10, -20, 40, -10);
    graph->arrangeInfoBoxes();
    EXPECT_EQ(only.infoBox, only.savedInfoBox);
}

TEST_F(UIGraphTest, StyleReadsItsPropertiesAfterTheBaseOnes)
{
    auto style = QVMLNode::create("Graph", true);
    for (const auto& [tag, value] : { std::pair{ "capacity", "2" }, { "title", "Ping" }, { "show-labels", "false" } })
        style->addChild(QVMLNode::create(tag, value));
    graph->applyStyle(style);
    graph->createGraph();
    for (const int32_t v : { 1, 2, 3 })
        graph->addValue(1, v);
    EXPECT_EQ(values(1), (std::vector<int32_t>{ 2, 3 }));
}
