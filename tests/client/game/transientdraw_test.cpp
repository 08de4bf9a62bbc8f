#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <client/game/effect.h>
#include <client/game/missile.h>
#include <client/game/session/client.h>
#include <client/things/spritemanager.h>

#include "attachmenttestsupport.h"
#include "client/things/spritefixtures.h"

namespace
{
    // One recorded draw of a pool with the opacity it is drawn with.
    struct PoolDraw
    {
        Rect dest;
        const Texture* texture;
        float opacity;
    };

    std::vector<PoolDraw> recordPoolDraws(DrawPoolType type, const std::function<void()>& draw)
    {
        g_atlas.repaint(type);
        g_atlas.preDraw(type, draw);
        std::vector<PoolDraw> found;
        for (const DrawObject& object : g_atlas.get(type)->getPublishedObjects()) {
            if (!object.coords)
                continue;
            const auto& vertices = object.coords->getVertices();
            for (size_t at = 0; at + 12 <= vertices.size(); at += 12)
                found.push_back({ uidrawtest::quadRect(vertices, at), object.state.texture.get(), object.state.opacity });
        }
        g_atlas.get(type)->drawObjects();
        return found;
    }
}

// Effects and missiles drawn into recorded pools over four solid sprites:
// effect 1 shows one of them a phase, missile 1 the first.
class TransientThingDrawTest : public AttachmentTest
{
protected:
    void SetUp() override
    {
        AttachmentTest::SetUp();
        std::vector<std::optional<std::string>> records;
        for (int i = 1; i <= EffectPhases; ++i)
            records.emplace_back(spritefixtures::encodeRuns({ { 0, 32 * 32, std::string(32 * 32 * 3, static_cast<char>(40 * i)) } }));
        writeFile("/transient.spr", spritefixtures::writeSpriteFile(1, records, false));
        ASSERT_TRUE(g_sprites.loadSpr("/transient"));
    }
    void TearDown() override
    {
        g_sprites.unload();
        g_client.setOtherPlayerSpellEffectAlpha(1.0f);
        g_client.setMissileAlpha(1.0f);
        AttachmentTest::TearDown();
    }
};

TEST_F(TransientThingDrawTest, AnEffectShowsThePhaseOfItsAgeOnceItsStartDelayIsOver)
{
    // 4 phases of 75 ms; the older effect is 100 ms old, so the newer waits 4 × 75 / 1.5 − 100.
    const auto older = std::make_shared<Effect>();
    older->setId(1);
    older->setPosition(Position(100, 100, 7));
    older->onAppear();
    advance(100);
    const auto effect = std::make_shared<Effect>();
    effect->setId(1);
    effect->setPosition(Position(100, 100, 7));
    ASSERT_TRUE(effect->waitFor(older));
    effect->onAppear();
    const auto draw = [&] { return recordPoolDraws(DrawPoolType::MAP, [&] { effect->draw(Point(64, 64)); }); };

    advance(99);
    EXPECT_TRUE(draw().empty()) << "still waiting";
    advance(1);
    const auto first = draw();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].dest, Rect(64, 64, 32, 32));
    advance(150);
    const auto third = draw();
    ASSERT_EQ(third.size(), 1u);
    EXPECT_NE(third[0].texture, first[0].texture) << "another phase";

    effect->setDrawable(false);
    EXPECT_TRUE(draw().empty());
}

TEST_F(TransientThingDrawTest, TheSourceOpacityAppliesOnTheMapPoolOnly)
{
    g_client.setOtherPlayerSpellEffectAlpha(0.25f);
    const auto effect = std::make_shared<Effect>();
    effect->setId(1);
    effect->setPosition(Position(100, 100, 7));
    effect->setSource(2);
    effect->onAppear();
    const auto onMap = recordPoolDraws(DrawPoolType::MAP, [&] { effect->draw(Point(0, 0)); });
    ASSERT_EQ(onMap.size(), 1u);
    EXPECT_FLOAT_EQ(onMap[0].opacity, 0.25f);
    const auto elsewhere = recordPoolDraws(DrawPoolType::LIGHT, [&] { effect->draw(Point(0, 0)); });
    ASSERT_EQ(elsewhere.size(), 1u);
    EXPECT_FLOAT_EQ(elsewhere[0].opacity, 1.0f);

    // The opacity was for that one draw.
    const auto twice = recordPoolDraws(DrawPoolType::MAP, [&] {
        effect->draw(Point(0, 0));
        g_atlas.addFilledRect(Rect(0, 0, 2, 2));
    });
    ASSERT_EQ(twice.size(), 2u);
    EXPECT_FLOAT_EQ(twice[1].opacity, 1.0f);
}

TEST_F(TransientThingDrawTest, AMissileIsDrawnAlongItsPathInTheFourthOrderWithItsOpacity)
{
    g_client.setMissileAlpha(0.5f);
    const auto missile = std::make_shared<Missile>();
    missile->setId(1);
    // North-west: the one direction whose cell the fixture's single-pattern missile has.
    missile->setPath(Position(100, 100, 7), Position(97, 96, 7));
    ASSERT_EQ(missile->getDirection(), Bsq::NorthWest);
    // Half-way through the flight of 335.4 ms.
    advance(168);
    // A rectangle recorded after it lands in the first order again, so it is drawn before the missile.
    const auto drawn = recordPoolDraws(DrawPoolType::MAP, [&] {
        missile->draw(Point(64, 64));
        g_atlas.addFilledRect(Rect(0, 0, 2, 2));
    });
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].dest, Rect(0, 0, 2, 2));
    EXPECT_EQ(drawn[1].dest, Rect(64 - 48, 64 - 64, 32, 32));
    EXPECT_FLOAT_EQ(drawn[1].opacity, 0.5f);
}
