#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <framework/graphics/drawpool.h>

namespace drawsegmenttest
{
    const Color red(255, 0, 0, 255);
    const Color blue(0, 0, 255, 255);

    DrawMethod square(int x, int y)
    {
        DrawMethod method;
        method.dest = Rect(x, y, 10, 10);
        return method;
    }

    // A published frame as values: each object's colour, hash and arrays.
    struct Published
    {
        uint32_t color;
        uint64_t hash;
        std::vector<float> vertices;
        std::vector<uint32_t> colors;
        bool operator==(const Published&) const = default;
    };

    std::vector<Published> publish(DrawPool& pool)
    {
        pool.publish();
        std::vector<Published> objects;
        for (const DrawObject& object : pool.getPublishedObjects())
            if (object.coords)
                objects.push_back({ object.state.color.rgba(), object.state.hash,
                                    { object.coords->getVertices().begin(), object.coords->getVertices().end() },
                                    { object.coords->getColors().begin(), object.coords->getColors().end() } });
        pool.drawObjects();
        return objects;
    }

    // A frame that is published whatever its hash says.
    void start(DrawPool& pool)
    {
        pool.repaint();
        pool.resetState();
    }

    // Blue before the stretch, red and blue in it: colours that batch across its edges.
    void drawBefore(DrawPool& pool) { pool.add(blue, nullptr, square(0, 0)); }
    void drawStretch(DrawPool& pool)
    {
        pool.add(red, nullptr, square(20, 0));
        pool.add(blue, nullptr, square(40, 0));
    }
}

using namespace drawsegmenttest;

TEST(DrawSegment, AStretchIsKeptAndReplayedOnlyAsTheRecordingLeftIt)
{
    struct Case
    {
        const char* what;
        std::function<void(DrawPool&)> inside;
        std::function<void(DrawPool&)> beforeReplay;
        bool kept;
        bool replays;
    };
    const auto none = [](DrawPool&) {};
    const std::vector<Case> cases = {
        { "the same state", none, none, true, true },
        { "another clip", none, [](DrawPool& p) { p.setClipRect(Rect(0, 0, 5, 5)); }, true, false },
        { "another opacity", none, [](DrawPool& p) { p.setOpacity(0.5f); }, true, false },
        { "another draw order", none, [](DrawPool& p) { p.setDrawOrder(DrawOrder::SECOND); }, true, false },
        // The stretch's first draw would be dropped as a repeat of this one.
        { "another draw before", none, [](DrawPool& p) { p.add(red, nullptr, square(20, 0)); }, true, false },
        { "an action inside", [](DrawPool& p) { p.addAction([] {}); }, none, false, false },
        { "a flush inside", [](DrawPool& p) { p.flush(); }, none, false, false },
        { "a frame buffer inside",
          [](DrawPool& p) {
              p.bindFrameBuffer(Size(10, 10));
              p.releaseFrameBuffer(Rect(0, 0, 10, 10));
          },
          none, false, false },
        { "a state left pushed", [](DrawPool& p) { p.nextState(); }, none, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto pool = DrawPool::create(DrawPoolType::FOREGROUND);
        DrawSegment segment;
        start(*pool);
        drawBefore(*pool);
        pool->beginSegment();
        drawStretch(*pool);
        c.inside(*pool);
        EXPECT_EQ(pool->endSegment(&segment), c.kept);
        EXPECT_EQ(segment.isValid(), c.kept);
        EXPECT_EQ(pool->getSegmentDepth(), 0u);
        const std::vector<Published> recorded = publish(*pool);

        start(*pool);
        drawBefore(*pool);
        c.beforeReplay(*pool);
        const std::vector<Published> untouched = [&] {
            // What the pool holds before the replay, published from a copy of the calls.
            auto other = DrawPool::create(DrawPoolType::FOREGROUND);
            start(*other);
            drawBefore(*other);
            c.beforeReplay(*other);
            return publish(*other);
        }();
        EXPECT_EQ(pool->replaySegment(segment), c.replays);
        const std::vector<Published> replayed = publish(*pool);
        if (c.replays)
            EXPECT_EQ(replayed, recorded);
        else
            EXPECT_EQ(replayed, untouched);
    }
}

TEST(DrawSegment, NestedStretchesJoinTheFrameAsAReplayJoinsThem)
{
    auto pool = DrawPool::create(DrawPoolType::FOREGROUND);
    DrawSegment outer, inner;
    const auto draw = [&](bool replayInner) {
        start(*pool);
        drawBefore(*pool);
        pool->beginSegment();
        pool->add(red, nullptr, square(0, 20));
        if (!replayInner || !pool->replaySegment(inner)) {
            pool->beginSegment();
            drawStretch(*pool);
            pool->endSegment(&inner);
        }
        pool->add(blue, nullptr, square(0, 40));
        pool->endSegment(&outer);
        return publish(*pool);
    };
    const std::vector<Published> recorded = draw(false);
    // Batched: one buffer of the five squares, a colour for each vertex.
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].vertices.size(), 5u * 12u);
    const Color expected[] = { blue, red, red, blue, blue };
    ASSERT_EQ(recorded[0].colors.size(), 5u * 6u);
    for (size_t square = 0; square < 5; ++square)
        EXPECT_EQ(recorded[0].colors[square * 6], expected[square].rgba()) << square;
    EXPECT_EQ(draw(true), recorded);

    start(*pool);
    drawBefore(*pool);
    ASSERT_TRUE(pool->replaySegment(outer));
    EXPECT_EQ(publish(*pool), recorded);
}
