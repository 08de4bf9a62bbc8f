#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <client/game/statictext.h>

#include "framework/graphics/fontfixtures.h"
#include "framework/luaengine/luatestsupport.h"
#include "framework/ui/recordeddraws.h"
#include "transienttest.h"

// Speech bubbles with the setup's default timings (60 ms a character, 3000 ms at least).
class StaticTextTest : public TransientTest
{
protected:
    void TearDown() override
    {
        g_app.setStaticTextScale(1.0f);
        TransientTest::TearDown();
    }

    static StaticTextPtr text() { return std::make_shared<StaticText>(); }
};

TEST_F(StaticTextTest, AMessageLastsByItsLengthModeAndTheOptimisation)
{
    struct Case
    {
        size_t length;
        uint8_t mode;
        bool optimize;
        int64_t lasts;
    };
    const Case cases[] = {
        { 10, 1, false, 3000 },  // the minimum
        { 100, 1, false, 6000 }, // 100 × 60
        { 100, 3, false, 12000 }, { 100, 35, false, 12000 }, { 100, 43, false, 12000 }, // yells last twice as long
        { 100, 3, true, 6000 },   // halved while the application optimises
        { 10, 2, true, 1500 },
    };
    for (const auto& c : cases) {
        g_app.optimize(c.optimize);
        const StaticTextPtr bubble = text();
        ASSERT_TRUE(bubble->addMessage("Ann", c.mode, std::string(c.length, 'a')));
        advance(c.lasts - 1);
        EXPECT_EQ(bubble->getMessageCount(), 1u) << c.length << " " << int(c.mode) << " " << c.optimize;
        advance(1);
        EXPECT_EQ(bubble->getMessageCount(), 0u) << c.length << " " << int(c.mode) << " " << c.optimize;
    }
}

TEST_F(StaticTextTest, MessagesExpireOldestFirstAndTheLastAsksTheMapThroughTheDrawDispatcher)
{
    std::weak_ptr<StaticText> watch;
    {
        const StaticTextPtr bubble = text();
        watch = bubble;
        bubble->addMessage("Ann", 1, "one");
        advance(1000);
        bubble->addMessage("Ann", 1, "two");
        EXPECT_EQ(bubble->getText(), "Ann says:\none\ntwo");
    }
    // The pending expiry keeps the bubble alive.
    ASSERT_FALSE(watch.expired());
    advance(1999);
    EXPECT_EQ(watch.lock()->getFirstMessage(), "one");
    advance(1);
    EXPECT_EQ(watch.lock()->getText(), "Ann says:\ntwo");
    advance(1000);
    EXPECT_EQ(watch.lock()->getMessageCount(), 0u);
    EXPECT_EQ(watch.lock()->getFirstMessage(), "");
    EXPECT_TRUE(m_map.removedStaticTexts.empty()) << "the removal waits for the draw dispatcher";
    g_drawDispatcher.poll();
    ASSERT_EQ(m_map.removedStaticTexts.size(), 1u);
    EXPECT_EQ(m_map.removedStaticTexts[0], watch.lock());
    m_map.removedStaticTexts.clear();
    EXPECT_TRUE(watch.expired());
}

TEST_F(StaticTextTest, ATwelfthMessageDropsTheOldestAndTheNextExpiryFollowsTheNewOldest)
{
    const StaticTextPtr bubble = text();
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(bubble->addMessage("Ann", 1, "m" + std::to_string(i)));
        advance(100);
    }
    EXPECT_EQ(bubble->getMessageCount(), StaticText::MaxMessages);
    EXPECT_EQ(bubble->getFirstMessage(), "m1");
    // "m1" was added at 100 and lasts 3000 ms: it goes at 3100, not with m0's 3000.
    m_clock.set(3099);
    g_dispatcher.poll();
    EXPECT_EQ(bubble->getMessageCount(), 11u);
    advance(1);
    EXPECT_EQ(bubble->getMessageCount(), 10u);
    EXPECT_EQ(bubble->getFirstMessage(), "m2");
}

TEST_F(StaticTextTest, AnotherSpeakerOrModeIsRefused)
{
    const StaticTextPtr bubble = text();
    ASSERT_TRUE(bubble->addMessage("Ann", 1, "hello"));
    EXPECT_FALSE(bubble->addMessage("Bob", 1, "hi"));
    EXPECT_FALSE(bubble->addMessage("Ann", 2, "psst"));
    EXPECT_EQ(bubble->getMessageCount(), 1u);
    EXPECT_EQ(bubble->getText(), "Ann says:\nhello");
    EXPECT_EQ(bubble->getName(), "Ann");
    EXPECT_EQ(bubble->getMessageMode(), 1);
}

TEST_F(StaticTextTest, TheModeChoosesThePrefixAndTheColour)
{
    const Color yellow(239, 239, 0), orange(254, 101, 0), cyan(95, 247, 247), previous(1, 2, 3);
    struct Case
    {
        uint8_t mode;
        const char* text;
        Color color;
    };
    const Case cases[] = {
        { 1, "Ann says:\na\nb\nc", yellow }, { 2, "Ann whispers:\na\nb\nc", yellow }, { 3, "Ann yells:\na\nb\nc", yellow },
        { 9, "a\nb\nc", orange }, { 34, "a\nb\nc", orange }, { 35, "a\nb\nc", orange }, { 43, "a\nb\nc", orange },
        { 44, "a\nb\nc", orange }, { 10, "Ann says:\na\nb\nc", cyan }, { 51, "Ann says:\na\nb\nc", cyan },
        { 7, "a\nb\nc", previous },
    };
    for (const auto& c : cases) {
        const StaticTextPtr bubble = text();
        bubble->setColor(previous);
        LogCapture log;
        for (const char* line : { "a", "b", "c" })
            bubble->addMessage("Ann", c.mode, line);
        EXPECT_EQ(bubble->getText(), c.text) << int(c.mode);
        EXPECT_EQ(bubble->getColor().rgba(), c.color.rgba()) << int(c.mode);
        EXPECT_EQ(log.count("Unknown speak type: 7"), c.mode == 7 ? 3 : 0) << int(c.mode);
    }
}

TEST_F(StaticTextTest, ALongMessageIsWrappedAndSetTextIsNot)
{
    const StaticTextPtr bubble = text();
    bubble->setFont(fontfixtures::uniformFont(10, 16));
    const std::string words = std::string(20, 'a') + " " + std::string(20, 'b');
    bubble->addMessage("Ann", 44, words);
    EXPECT_EQ(bubble->getText(), std::string(20, 'a') + " \n" + std::string(20, 'b'));
    bubble->setText(words);
    EXPECT_EQ(bubble->getText(), words);
    EXPECT_TRUE(bubble->hasText());
    bubble->setText("");
    EXPECT_FALSE(bubble->hasText());
}

// Where the bubble lands, from the first glyph quad of a two-glyph 20 × 16 text.
class StaticTextDrawTest : public TransientDrawTest
{
protected:
    void TearDown() override
    {
        g_app.setStaticTextScale(1.0f);
        TransientDrawTest::TearDown();
    }

    static StaticTextPtr text() { return std::make_shared<StaticText>(); }
};

TEST_F(StaticTextDrawTest, TheBubbleStandsAboveThePointAndInsideTheParentAtScaleOne)
{
    struct Case
    {
        float scale;
        Rect parent;
        Point topLeft;
    };
    // At (100, 100) the text spans 110..129 across and 89..104 down.
    const Case cases[] = {
        { 1.0f, Rect(), { 110, 89 } },                  // no parent: where it stands
        { 1.0f, Rect(0, 0, 1000, 1000), { 110, 89 } },  // inside already
        { 1.0f, Rect(0, 0, 120, 1000), { 100, 89 } },   // shifted left to end at the parent's right
        { 1.0f, Rect(0, 95, 1000, 1000), { 110, 95 } }, // moved down below the parent's top
        { 1.0f, Rect(115, 0, 10, 1000), { 115, 89 } },  // narrower than the text: the left edge wins
        { 2.0f, Rect(0, 0, 120, 1000), { 100, 86 } },   // not kept inside: 100 + 10 − 10, 100 + 2 − 16
    };
    for (const auto& c : cases) {
        g_app.setStaticTextScale(c.scale);
        const StaticTextPtr bubble = text();
        bubble->setFont(fontfixtures::uniformFont(10, 16));
        bubble->setText("ab");
        bubble->setColor(Color(10, 20, 30));
        const auto quads = uidrawtest::record([&] { bubble->drawText(Point(100, 100), c.parent); });
        ASSERT_EQ(quads.size(), 2u) << c.scale;
        EXPECT_EQ(quads[0].dest, Rect(c.topLeft.x, c.topLeft.y, 10, 16)) << c.scale << " " << c.parent.right();
        EXPECT_EQ(quads[0].color.rgba(), Color(10, 20, 30).rgba());
    }
}
