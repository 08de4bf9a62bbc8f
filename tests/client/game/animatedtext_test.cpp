#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include <client/base/gameconfig.h>
#include <client/base/gamefeatures.h>
#include <client/game/animatedtext.h>

#include "framework/graphics/fontfixtures.h"
#include "framework/ui/recordeddraws.h"
#include "transienttest.h"

// Rising numbers with the setup's default duration of 1000 ms.
class AnimatedTextTest : public TransientDrawTest
{
protected:
    void TearDown() override
    {
        g_app.setAnimatedTextScale(1.0f);
        g_gameFeatures.disableFeature(Bsq::GameDriftingAnimatedText);
        TransientDrawTest::TearDown();
    }

    AnimatedTextPtr number(const std::string& value, uint8_t color = 180)
    {
        auto text = std::make_shared<AnimatedText>(value, color);
        text->setFont(m_font);
        return text;
    }

    BitmapFontPtr m_font = fontfixtures::uniformFont(10, 16);
};

TEST_F(AnimatedTextTest, ANumberMergesIntoAYoungNumberOfTheSameLook)
{
    struct Case
    {
        const char* receiver;
        const char* other;
        int64_t age;
        const char* result; // null: refused, the receiver unchanged
    };
    const Case cases[] = {
        { "20", "15", 100, "35" },
        { "20", "-5", 0, "15" },
        { "20", "", 0, "20" },  // an empty text reads as 0
        { "20", "15", 400, "35" }, // d / 2.5 is still young
        { "20", "15", 401, nullptr },
        { "20", "15", 500, nullptr },
        { "miss", "15", 0, nullptr }, { "20", "miss", 0, nullptr }, { "20", "12abc", 0, nullptr },
        { "20", " 12", 0, nullptr }, { "20", "1-2", 0, nullptr },
        // Values and sums are kept to 32 bits: anything wider stays apart.
        { "2147483640", "7", 0, "2147483647" }, { "2147483647", "1", 0, nullptr },
        { "-2147483648", "-1", 0, nullptr }, { "99999999999", "-99999999990", 0, nullptr },
        { "-2147483648", "0", 0, "-2147483648" },
    };
    for (const auto& c : cases) {
        const AnimatedTextPtr first = number(c.receiver);
        first->onAppear();
        m_clock.advance(c.age);
        const bool merged = first->merge(number(c.other));
        EXPECT_EQ(merged, c.result != nullptr) << c.receiver << " + " << c.other << " at " << c.age;
        EXPECT_EQ(first->getText(), c.result ? c.result : c.receiver) << c.receiver << " + " << c.other;
    }

    const AnimatedTextPtr first = number("20");
    first->onAppear();
    EXPECT_FALSE(first->merge(number("15", 181))) << "another colour";
    const AnimatedTextPtr otherFont = number("15");
    otherFont->setFont(fontfixtures::uniformFont(10, 16));
    EXPECT_FALSE(first->merge(otherFont)) << "another font";
    EXPECT_EQ(first->getText(), "20");
}

TEST_F(AnimatedTextTest, TheMapDropsTheTextThroughTheDrawDispatcherAfterItsLifetime)
{
    for (const bool optimize : { false, true }) {
        g_app.optimize(optimize);
        const int64_t lifetime = optimize ? 500 : 1000;
        AnimatedTextPtr text = number("7");
        text->onAppear();
        const std::weak_ptr<AnimatedText> watch = text;
        text.reset();
        m_clock.advance(lifetime - 1);
        g_drawDispatcher.poll();
        EXPECT_TRUE(m_map.removedAnimatedTexts.empty()) << optimize;
        ASSERT_FALSE(watch.expired()) << "the removal holds the text";
        m_clock.advance(1);
        g_dispatcher.poll();
        EXPECT_TRUE(m_map.removedAnimatedTexts.empty()) << "not on the logic dispatcher";
        g_drawDispatcher.poll();
        ASSERT_EQ(m_map.removedAnimatedTexts.size(), 1u) << optimize;
        EXPECT_EQ(m_map.removedAnimatedTexts[0], watch.lock());
        m_map.removedAnimatedTexts.clear();
        EXPECT_TRUE(watch.expired());
    }
}

TEST_F(AnimatedTextTest, TheTextRisesDriftsScalesAndFades)
{
    struct Case
    {
        int64_t age;
        bool drift;
        float scale;
        Point offset;
        Point topLeft;
        float alpha;
    };
    // "12" is 20 × 16, drawn from (100, 200): it starts at (100 + 24 − 10, 200 + 8).
    const Case cases[] = {
        { 0, false, 1.0f, {}, { 114, 208 }, 1.0f },
        { 500, false, 1.0f, {}, { 114, 184 }, 1.0f },            // 24 pixels up half-way
        { 500, false, 1.0f, { 3, -12 }, { 117, 172 }, 1.0f },    // moved by the stacking offset
        { 900, false, 1.0f, {}, { 114, 164 }, 0.6f },            // fading over the last sixth
        { 500, true, 1.0f, {}, { 110, 184 }, 1.0f },             // drifting 4 × 0.5 + 8 × 0.25 left
        { 1000, true, 1.0f, {}, { 102, 160 }, 0.0f },
        { 500, false, 2.0f, {}, { 51, 78 }, 1.0f },              // (102, 156) halved
    };
    for (const auto& c : cases) {
        g_gameFeatures.setFeature(Bsq::GameDriftingAnimatedText, c.drift);
        g_app.setAnimatedTextScale(c.scale);
        const AnimatedTextPtr text = number("12");
        text->setOffset(c.offset);
        text->onAppear();
        m_clock.advance(c.age);
        const auto quads = uidrawtest::record([&] { text->drawText(Point(100, 200), Rect(0, 0, 1000, 1000)); });
        ASSERT_EQ(quads.size(), 2u) << c.age << " " << c.drift << " " << c.scale;
        EXPECT_EQ(quads[0].dest, Rect(c.topLeft.x, c.topLeft.y, 10, 16)) << c.age << " " << c.drift << " " << c.scale;
        EXPECT_NEAR(quads[0].color.a(), c.alpha, 0.01f) << c.age;
        EXPECT_EQ(quads[0].color.rgba() & 0xFFFFFF, Color::fromEightBit(180, 1.0f).rgba() & 0xFFFFFF);
    }
}

// Drawn frame after frame from a moving place, as over a walking creature, a
// text stands where a text of its age drawn once would, and a merge that
// widens it mid-life lays it out anew.
TEST_F(AnimatedTextTest, ATextDrawnEveryFrameStandsWhereOneDrawnOnceWould)
{
    struct Frame
    {
        int64_t age;
        Point dest;
        const char* merged; // merged in before the frame is drawn, when set
    };
    const Frame frames[] = {
        { 0, { 100, 200 }, nullptr }, { 90, { 100, 200 }, nullptr }, { 250, { 107, 196 }, nullptr },
        { 300, { 107, 196 }, "100" }, { 520, { 93, 230 }, nullptr }, { 850, { 93, 230 }, nullptr }, { 960, { 140, 161 }, nullptr },
    };
    for (const float scale : { 1.0f, 2.0f }) {
        SCOPED_TRACE(scale);
        g_app.setAnimatedTextScale(scale);
        g_gameFeatures.enableFeature(Bsq::GameDriftingAnimatedText);
        const AnimatedTextPtr text = number("12");
        // One text for each frame, appearing with the drawn one, drawn only at its frame.
        std::vector<AnimatedTextPtr> once;
        for (const Frame& frame : frames)
            once.push_back(number(frame.age < 300 ? "12" : "112"));
        text->onAppear();
        for (const AnimatedTextPtr& other : once)
            other->onAppear();
        int64_t age = 0;
        for (size_t i = 0; i < std::size(frames); ++i) {
            const Frame& frame = frames[i];
            SCOPED_TRACE(frame.age);
            m_clock.advance(frame.age - age);
            age = frame.age;
            if (frame.merged) {
                ASSERT_TRUE(text->merge(number(frame.merged)));
            }
            const auto drawn = uidrawtest::record([&] { text->drawText(frame.dest, Rect(0, 0, 1000, 1000)); });
            const auto expected = uidrawtest::record([&] { once[i]->drawText(frame.dest, Rect(0, 0, 1000, 1000)); });
            ASSERT_EQ(drawn.size(), expected.size());
            ASSERT_FALSE(drawn.empty());
            for (size_t q = 0; q < drawn.size(); ++q) {
                EXPECT_EQ(drawn[q].dest, expected[q].dest) << q;
                EXPECT_EQ(drawn[q].src, expected[q].src) << q;
                EXPECT_EQ(drawn[q].color.rgba(), expected[q].color.rgba()) << q;
            }
        }
        EXPECT_EQ(text->getCachedText().getRebuildCount(), 2u) << "laid out at the first frame and after the merge";
    }
}

// A shorter life makes the same rise in less time, whatever was drawn before it.
TEST_F(AnimatedTextTest, TheRiseFollowsADurationChangedBetweenFrames)
{
    const GameConfig saved = g_gameConfig;
    const auto topAt = [&](int64_t age) {
        const AnimatedTextPtr text = number("12");
        text->onAppear();
        m_clock.advance(age);
        const auto quads = uidrawtest::record([&] { text->drawText(Point(100, 200), Rect(0, 0, 1000, 1000)); });
        return quads.empty() ? -1 : quads[0].dest.top();
    };
    EXPECT_EQ(topAt(250), 196) << "12 of 48 pixels up at a quarter of 1000 ms";
    const GameConfig::Key* key = GameConfig::findKey("game/render", "animated-text-duration");
    ASSERT_NE(key, nullptr);
    ASSERT_TRUE(g_gameConfig.assign(*key, uint16_t{ 500 }));
    EXPECT_EQ(topAt(250), 184) << "24 pixels up half-way through 500 ms";
    ASSERT_TRUE(g_gameConfig.assign(*key, uint16_t{ 20000 }));
    EXPECT_EQ(topAt(10000), 184) << "half-way through a life too long to tabulate";
    g_gameConfig = saved;
}

TEST_F(AnimatedTextTest, ATextThatCrossesTheVisibleEdgeIsNotDrawnAtAll)
{
    // At appearance the text covers 114..133 across and 208..223 down; at
    // scale 2 it is tested at 102..121 and 204..219, before it is halved.
    struct Case
    {
        float scale;
        Rect visible;
        bool drawn;
    };
    const Case cases[] = {
        { 1.0f, Rect::fromEdges(114, 208, 133, 223), true }, { 1.0f, Rect::fromEdges(115, 208, 133, 223), false },
        { 1.0f, Rect::fromEdges(114, 208, 132, 223), false }, { 1.0f, Rect::fromEdges(114, 209, 133, 223), false },
        { 1.0f, Rect::fromEdges(114, 208, 133, 222), false },
        { 2.0f, Rect::fromEdges(102, 204, 121, 219), true }, { 2.0f, Rect::fromEdges(102, 205, 121, 219), false },
        { 2.0f, Rect::fromEdges(51, 102, 70, 117), false }, // where it is drawn does not count
    };
    const AnimatedTextPtr text = number("12");
    text->onAppear();
    for (const auto& c : cases) {
        g_app.setAnimatedTextScale(c.scale);
        const auto quads = uidrawtest::record([&] { text->drawText(Point(100, 200), c.visible); });
        EXPECT_EQ(quads.size(), c.drawn ? 2u : 0u) << c.scale << ": " << c.visible.left() << " " << c.visible.top() << " " << c.visible.right()
                                                  << " " << c.visible.bottom();
    }
}
