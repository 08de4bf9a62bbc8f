#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <client/widgets/uiprogressrect.h>
#include <framework/qvml/qvmlnode.h>
#include <framework/ui/uirepaint.h>

#include "framework/core/fakeclock.h"
#include "framework/ui/uitestsupport.h"

using Triangle = UIProgressRect::Triangle;

namespace
{
    // 100 × 50 at the origin: right 99, bottom 49, centre (49, 24).
    const Rect Wide(0, 0, 100, 50);
    const Point Centre(49, 24);

    std::vector<Triangle> whole()
    {
        return { { Centre, { 100, 0 }, { 49, 0 } }, { Centre, { 100, 50 }, { 100, 0 } }, { Centre, { 0, 50 }, { 100, 50 } },
                 { Centre, { 0, 0 }, { 0, 50 } }, { Centre, { 49, 0 }, { 0, 0 } } };
    }
}

std::ostream& operator<<(std::ostream& out, const Triangle& t)
{
    return out << "(" << t.a.x << "," << t.a.y << ") (" << t.b.x << "," << t.b.y << ") (" << t.c.x << "," << t.c.y << ")";
}

TEST(UIProgressRectSweep, CoversWhatIsLeftOrWhatIsSweptByThePercent)
{
    // Forward covers the unswept segments, reversed the swept ones: both whole at the ends.
    EXPECT_EQ(UIProgressRect::sweep(Wide, 0, false), whole());
    EXPECT_TRUE(UIProgressRect::sweep(Wide, 100, false).empty());
    EXPECT_TRUE(UIProgressRect::sweep(Wide, 0, true).empty());
    EXPECT_EQ(UIProgressRect::sweep(Wide, 100, true), whole());

    // Half way: the bottom edge is 12 whole steps into its 25.
    const std::vector<Triangle> half = { { Centre, { 0, 50 }, { 53, 50 } }, { Centre, { 0, 0 }, { 0, 50 } }, { Centre, { 49, 0 }, { 0, 0 } } };
    EXPECT_EQ(UIProgressRect::sweep(Wide, 50, false), half);

    // Forward moves in whole percent steps: 39.0 and 39.4 are one step in.
    EXPECT_EQ(UIProgressRect::sweep(Wide, 39.0f, false), UIProgressRect::sweep(Wide, 39.4f, false));
    EXPECT_EQ(UIProgressRect::sweep(Wide, 39.0f, false)[0], (Triangle{ Centre, { 0, 50 }, { 99 - 3 + 1, 50 } }));
    // Reversed follows the fraction: the bottom edge's corner at R - 5 + 1 and R - 7 + 1.
    const std::vector<Triangle> at39 = UIProgressRect::sweep(Wide, 39.0f, true);
    const std::vector<Triangle> at394 = UIProgressRect::sweep(Wide, 39.4f, true);
    ASSERT_EQ(at39.size(), 3u);
    ASSERT_EQ(at394.size(), 3u);
    EXPECT_EQ(at39[2], (Triangle{ Centre, { 95, 50 }, { 100, 50 } }));
    EXPECT_EQ(at394[2], (Triangle{ Centre, { 93, 50 }, { 100, 50 } }));
}

TEST(UIProgressRectTime, RemainingTimeKeepsFewerDecimalsAsItGrows)
{
    const struct
    {
        uint32_t millis;
        const char* text;
    } cases[] = { { 0, "" }, { 250, "0.25s" }, { 999, "1.00s" }, { 1000, "1.0s" }, { 4500, "4.5s" }, { 9999, "10.0s" }, { 10000, "10s" }, { 12400, "12s" } };
    for (const auto& c : cases)
        EXPECT_EQ(UIProgressRect::timeText(c.millis), c.text) << c.millis;
}

class UIProgressRectTest : public UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        g_lua.registerClass<UIProgressRect, UIWidget>();
        progress = std::make_shared<UIProgressRect>();
        s_made.push_back(progress);
        expose("progress", progress);
        run(R"(
            events = {}
            function progress:onProgressUpdate(percent, remaining, elapsed)
                events[#events + 1] = string.format('%g %d %d %s', percent, remaining, elapsed, self:getText())
            end
            function progress:onProgressFinish() events[#events + 1] = 'finish' end
        )");
    }

    void TearDown() override
    {
        progress->stop();
        progress.reset();
        UITest::TearDown();
    }

    std::vector<std::string> events() { return takeList("events"); }

    void advance(int64_t millis)
    {
        m_clock.advance(millis);
        poll();
    }

    FakeClock m_clock;
    std::shared_ptr<UIProgressRect> progress;
};

TEST_F(UIProgressRectTest, ThePercentStaysInRangeAndRepaintsOnlyWhenItChanges)
{
    const struct
    {
        float set;
        float stored;
    } cases[] = { { -5, 0 }, { 250, 100 }, { 42.5f, 42.5f }, { std::nanf(""), 0 }, { INFINITY, 100 } };
    for (const auto& c : cases) {
        progress->setPercent(c.set);
        EXPECT_EQ(progress->getPercent(), c.stored) << c.set;
    }
    const uint64_t before = uirepaint::requestCount();
    progress->setPercent(100);
    EXPECT_EQ(uirepaint::requestCount(), before) << "the same value again";
    progress->setPercent(std::nanf(""));
    EXPECT_EQ(progress->getPercent(), 0.0f);
    EXPECT_EQ(uirepaint::requestCount(), before + 1);
    EXPECT_FALSE(UIProgressRect::sweep(Wide, progress->getPercent(), false).empty());
}

TEST_F(UIProgressRectTest, ARunStepsEveryHundredMillisecondsWithItsTimeTextAndEndsWithFinish)
{
    progress->setDuration(1000);
    progress->start();
    EXPECT_TRUE(progress->isRunning());
    for (int i = 0; i < 10; ++i)
        advance(100);
    const std::vector<std::string> expected = {
        "0 1000 0 1.0s",    "10 900 100 0.90s", "20 800 200 0.80s", "30 700 300 0.70s", "40 600 400 0.60s", "50 500 500 0.50s",
        "60 400 600 0.40s", "70 300 700 0.30s", "80 200 800 0.20s", "90 100 900 0.10s", "100 0 1000 ",      "finish",
    };
    EXPECT_EQ(events(), expected);
    EXPECT_FALSE(progress->isRunning());
    advance(100);
    EXPECT_TRUE(events().empty()) << "no step after the end";

    // A stop keeps the elapsed time of the last step, not the time of the stop.
    progress->start();
    advance(100);
    m_clock.advance(50);
    progress->stop();
    EXPECT_EQ(progress->getTimeElapsed(), 100u);
    advance(200);
    EXPECT_EQ(events().size(), 2u) << "the cancelled step never runs";

    // Without a duration a start ends at once.
    progress->setDuration(0);
    progress->start();
    EXPECT_EQ(events(), (std::vector<std::string>{ "100 0 0 ", "finish" }));
    EXPECT_FALSE(progress->isRunning());
}

TEST_F(UIProgressRectTest, ShowTimeEmptiesOrWritesTheTextAtOnce)
{
    progress->setDuration(10000);
    progress->start();
    advance(100);
    EXPECT_EQ(progress->getText(), "9.9s");
    progress->showTime(false);
    EXPECT_EQ(progress->getText(), "");
    advance(100);
    EXPECT_EQ(progress->getText(), "") << "no time text while hidden";
    progress->showTime(true);
    EXPECT_EQ(progress->getText(), "9.8s");
}

TEST_F(UIProgressRectTest, StyleReadsItsPropertiesAfterTheBaseOnes)
{
    auto style = QVMLNode::create("ProgressRect", true);
    for (const auto& [tag, value] : { std::pair{ "percent", "250" }, { "duration", "500" }, { "show-progress", "false" }, { "percent-reverse", "true" } })
        style->addChild(QVMLNode::create(tag, value));
    progress->applyStyle(style);
    EXPECT_EQ(progress->getPercent(), 100.0f);
    EXPECT_EQ(progress->getDuration(), 500u);
    EXPECT_TRUE(progress->isPercentReverse());
}
