#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <client/game/attachedeffect.h>
#include <client/game/attachedeffectmanager.h>
#include <framework/graphics/drawpool.h>

#include "attachmenttestsupport.h"

using uidrawtest::Quad;

// Attached effects and their registry: templates, copies, phases, motions and
// where an image effect is drawn.
class AttachedEffectTest : public AttachmentTest
{
protected:
    // The rectangles an effect records when drawn at dest.
    static std::vector<Quad> drawn(const AttachedEffectPtr& effect, const Point& dest = Point(100, 100), bool onTop = false)
    {
        return record([&] { effect->draw(dest, onTop, nullptr); });
    }
};

TEST_F(AttachedEffectTest, CreateRefusesThingsThatDoNotExist)
{
    struct Case
    {
        uint16_t id;
        ThingCategory category;
    };
    for (const Case& c : { Case{ 0, ThingCategoryEffect }, Case{ 5, ThingInvalidCategory }, Case{ 2, ThingCategoryEffect }, Case{ LastItem + 1, ThingCategoryItem } }) {
        LogCapture log;
        EXPECT_EQ(AttachedEffect::create(c.id, c.category), nullptr) << c.id;
        EXPECT_EQ(log.count(fmt::format("AttachedEffectManager::getInstance({}, {}): invalid thing with id or category.", c.id, static_cast<int>(c.category))), 1);
    }
    const auto effect = AttachedEffect::create(1, ThingCategoryEffect);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getThingType(), g_things.rawGetThingType(1, ThingCategoryEffect));
}

TEST_F(AttachedEffectTest, TheRegistryRefusesDuplicatesAndUnknownIds)
{
    writeImage("/fx/ring.png", 4, 4);
    const auto first = g_attachedEffects.registerByThing(1, "first", 1, ThingCategoryEffect);
    ASSERT_NE(first, nullptr);
    struct Case
    {
        std::function<AttachedEffectPtr()> call;
        std::string message;
    };
    const Case cases[] = {
        { [] { return g_attachedEffects.registerByThing(1, "again", 1, ThingCategoryEffect); }, "AttachedEffectManager::registerByThing(1, again): has already been registered." },
        { [] { return g_attachedEffects.registerByImage(1, "again", "/fx/ring", true); }, "AttachedEffectManager::registerByImage(1, again): has already been registered." },
        { [] { return g_attachedEffects.registerByImage(2, "missing", "/fx/none", true); }, "AttachedEffectManager::registerByImage(2, missing): Texture(/fx/none) not found." },
        { [] { return g_attachedEffects.getById(9); }, "AttachedEffectManager::getById(9): not found." },
        { [] {
              g_attachedEffects.registerByThing(3, "far", 500, ThingCategoryEffect);
              return g_attachedEffects.getById(3);
          },
          "AttachedEffectManager::getById(3): invalid thing with id 500." },
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(c.call(), nullptr) << c.message;
        EXPECT_EQ(log.count(c.message), 1) << log.text();
    }
    EXPECT_EQ(g_attachedEffects.getById(1)->getName(), "first") << "the first template stays";

    const auto ring = g_attachedEffects.registerByImage(4, "ring", "/fx/ring", true);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->getTexture(), nullptr) << "the template loads nothing";
    const auto copy = g_attachedEffects.getById(4);
    ASSERT_NE(copy->getTexture(), nullptr);
    EXPECT_EQ(copy->getTexture()->getSize(), Size(4, 4));
    g_attachedEffects.remove(4);
    LogCapture log;
    EXPECT_EQ(g_attachedEffects.getById(4), nullptr);
}

TEST_F(AttachedEffectTest, CopiesAreApartButShareTheirChildren)
{
    const auto tmpl = g_attachedEffects.registerByThing(1, "aura", 1, ThingCategoryEffect);
    const auto child = AttachedEffect::create(1, ThingCategoryEffect);
    tmpl->attachEffect(child);
    expose("tmpl", tmpl);
    run("tmpl.kind = 'aura'");

    const auto a = expose("a", g_attachedEffects.getById(1));
    const auto b = expose("b", g_attachedEffects.getById(1));
    ASSERT_NE(a, b);
    a->setSpeed(1.5f);
    a->setDirection(9);
    EXPECT_FLOAT_EQ(a->getSpeed(), 1.5f);
    EXPECT_EQ(a->getDirection(), 7);
    EXPECT_FLOAT_EQ(b->getSpeed(), 1.0f);
    EXPECT_FLOAT_EQ(tmpl->getSpeed(), 1.0f);
    EXPECT_EQ(a->getEffects().at(0), child);
    EXPECT_EQ(b->getEffects().at(0), child);

    // Each copy has a field table of its own, filled from the template's.
    EXPECT_EQ(global("a.kind"), "aura");
    run("a.kind = 'changed'");
    EXPECT_EQ(global("b.kind"), "aura");
    EXPECT_EQ(global("tmpl.kind"), "aura");
    EXPECT_NE(a->getFieldsTableRef(), b->getFieldsTableRef());

    // Speeds and opacities beyond one byte of percent are held at the top
    // (or the bottom): wrapping 9.0 to 0.44 would slow an effect asked to go
    // faster.
    a->setSpeed(9.0f);
    EXPECT_FLOAT_EQ(a->getSpeed(), 2.55f);
    a->setOpacity(-1.0f);
    EXPECT_FLOAT_EQ(a->getOpacity(), 0.0f);
}

TEST_F(AttachedEffectTest, AnEffectCannotHoldItselfAtAnyDepth)
{
    const auto outer = AttachedEffect::create(1, ThingCategoryEffect);
    const auto inner = AttachedEffect::create(1, ThingCategoryEffect);
    outer->attachEffect(inner);
    LogCapture log;
    outer->attachEffect(outer);
    inner->attachEffect(outer);
    EXPECT_EQ(log.count("an effect cannot hold itself"), 2);
    EXPECT_EQ(outer->getEffects().size(), 1u);
    EXPECT_TRUE(inner->getEffects().empty());
    outer->attachEffect(nullptr);
    EXPECT_EQ(outer->getEffects().size(), 1u);
    // A child shared twice is no cycle.
    outer->attachEffect(inner);
    EXPECT_EQ(outer->getEffects().size(), 2u);
}

TEST_F(AttachedEffectTest, NestingIsCappedAtAttachAndAtDraw)
{
    // A tree holds at most MaxNested effects, shared children counted each time.
    const auto root = imageEffect(30, 2, 2);
    const auto leaf = imageEffect(31, 2, 2);
    LogCapture log;
    for (int i = 0; i < AttachedEffect::MaxNested; ++i)
        root->attachEffect(leaf);
    EXPECT_EQ(root->getEffects().size(), size_t(AttachedEffect::MaxNested - 1));
    EXPECT_EQ(log.count("nested effects"), 1);
    EXPECT_EQ(drawn(root).size(), size_t(AttachedEffect::MaxNested));

    // Grown past the cap below the attach that checked it: each level, built
    // top down, shares its child twice, so the paths double with every level.
    std::vector<AttachedEffectPtr> chain{ imageEffect(32, 2, 2) };
    for (uint16_t i = 0; i < 16; ++i) {
        chain.push_back(imageEffect(static_cast<uint16_t>(33 + i), 2, 2));
        chain[chain.size() - 2]->attachEffect(chain.back());
        chain[chain.size() - 2]->attachEffect(chain.back());
    }
    EXPECT_EQ(drawn(chain.front()).size(), size_t(AttachedEffect::MaxNested)) << "one draw walks a bounded number";
    chain.back()->attachEffect(chain.front());
    EXPECT_TRUE(chain.back()->getEffects().empty()) << "the cycle check ends too";
}

TEST_F(AttachedEffectTest, MotionsAreTriangleWavesAndSkipAnEmptyPeriod)
{
    AttachedEffect::Motion bounce;
    bounce.minimum = 0;
    bounce.height = 10;
    bounce.speed = 100;
    bounce.timer.restart();
    for (const auto& [at, value] : { std::pair{ 0, 0 }, std::pair{ 4, 4 }, std::pair{ 10, 10 }, std::pair{ 15, 5 }, std::pair{ 20, 0 }, std::pair{ 23, 3 } }) {
        const int64_t start = millis();
        advance(at);
        EXPECT_EQ(bounce.value(1.0f), value) << at;
        setMillis(start);
    }
    // The speed is the milliseconds of a step in hundredths; the scale
    // stretches height and minimum.
    bounce.speed = 200;
    advance(4);
    EXPECT_EQ(bounce.value(1.0f), 2);
    bounce.minimum = 3;
    EXPECT_EQ(bounce.value(1.0f), 5);
    EXPECT_EQ(bounce.value(2.0f), 8);

    // 2 x height x scale truncates to 0: no division by it, the minimum alone.
    bounce.height = 1;
    EXPECT_EQ(bounce.value(0.4f), 1);
    bounce.height = 10;
    bounce.speed = 0;
    EXPECT_FALSE(bounce.isActive());
    EXPECT_EQ(bounce.value(1.0f), 3) << "no step length: the minimum";
    bounce.speed = 1;
    bounce.height = 0;
    EXPECT_FALSE(bounce.isActive());
}

TEST_F(AttachedEffectTest, AnImageIsDrawnAtItsDirectionsOffsetAndBounce)
{
    const auto effect = imageEffect(10, 8, 6);
    ASSERT_NE(effect, nullptr);
    std::vector<Quad> quads = drawn(effect);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].dest, Rect(100, 100, 8, 6));

    effect->setOffset(5, -3);
    effect->setDirOffset(Bsq::East, 1, 2, false);
    EXPECT_EQ(drawn(effect).at(0).dest, Rect(95, 103, 8, 6));
    effect->setDirection(Bsq::East);
    EXPECT_EQ(drawn(effect).at(0).dest, Rect(99, 98, 8, 6));

    // The pass: an entry on top is drawn only with the on-top pass.
    effect->setOnTopByDir(Bsq::East, true);
    EXPECT_TRUE(drawn(effect).empty());
    EXPECT_EQ(drawn(effect, Point(100, 100), true).size(), 1u);
    LogCapture log;
    effect->setDirOffset(9, 1, 1, true);
    effect->setOnTopByDir(8, false);
    EXPECT_EQ(log.count("invalid direction"), 2);

    effect->setOnTop(false);
    effect->setOffset(0, 0);
    effect->setSize(Size(20, 4));
    effect->setBounce(0, 10, 100);
    advance(4);
    EXPECT_EQ(drawn(effect).at(0).dest, Rect(96, 96, 20, 4));
}

TEST_F(AttachedEffectTest, ASlideMovesOverTheDuration)
{
    const auto effect = imageEffect(11, 8, 8);
    effect->setDuration(1000);
    effect->move(Position(10, 10, 7), Position(12, 9, 6));
    EXPECT_EQ(effect->getMoveOffset(), Point(64, -32));
    EXPECT_EQ(drawn(effect).at(0).dest.topLeft(), Point(100, 100));
    advance(500);
    EXPECT_EQ(drawn(effect).at(0).dest.topLeft(), Point(132, 84));
    advance(5000);
    EXPECT_EQ(drawn(effect).at(0).dest.topLeft(), Point(164, 68));
}

TEST_F(AttachedEffectTest, ChildrenFollowTheirParentAndATransformDrawsNothing)
{
    const auto parent = imageEffect(12, 8, 8);
    const auto child = imageEffect(13, 2, 2);
    child->setOffset(-10, 0);
    parent->attachEffect(child);
    std::vector<Quad> quads = drawn(parent);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[1].dest, Rect(110, 100, 2, 2));

    // A parent with nothing to draw of its own still draws its children.
    const auto holder = std::make_shared<AttachedEffect>();
    holder->attachEffect(child);
    EXPECT_EQ(drawn(holder).size(), 1u);

    parent->setTransform(true);
    EXPECT_TRUE(drawn(parent).empty());
    parent->setTransform(false);
    parent->setCanDrawOnUI(false);
    EXPECT_EQ(drawn(parent).size(), 2u) << "only the FOREGROUND pool is the interface";
}

TEST_F(AttachedEffectTest, EffectPhasesStepByTheirSpeedAndWrap)
{
    setConfig("game/render", "effect-ticks-per-frame", uint16_t{ 100 });
    const auto effect = AttachedEffect::create(1, ThingCategoryEffect);
    effect->getAnimationTimer().restart();
    EXPECT_EQ(effect->getCurrentAnimationPhase(), 0);
    advance(250);
    EXPECT_EQ(effect->getCurrentAnimationPhase(), 2);
    effect->setSpeed(2.0f);
    advance(50);
    EXPECT_EQ(effect->getCurrentAnimationPhase(), EffectPhases - 1) << "at most the last phase";
    EXPECT_EQ(effect->getCurrentAnimationPhase(), 0) << "the last phase restarted the clock";

    // A speed of 0 or a setup without frame time divides by nothing.
    effect->setSpeed(0.0f);
    EXPECT_EQ(effect->getCurrentAnimationPhase(), 0);
    setConfig("game/render", "effect-ticks-per-frame", uint16_t{ 0 });
    effect->setSpeed(1.0f);
    advance(10);
    EXPECT_EQ(effect->getCurrentAnimationPhase(), EffectPhases - 1);
}

TEST_F(AttachedEffectTest, APulseScalesAndAFadeDimsOnlyTheirOwnDraw)
{
    const auto pulsing = imageEffect(14, 10, 10);
    const auto after = imageEffect(15, 10, 10);
    pulsing->setPulse(0, 50, 100);
    advance(20);
    std::vector<Quad> quads = record([&] {
        pulsing->draw(Point(100, 100), false, nullptr);
        after->draw(Point(0, 0), false, nullptr);
    });
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].dest.size(), Size(12, 12)) << "scale 1 + 20 / 100";
    EXPECT_EQ(quads[1].dest.size(), Size(10, 10)) << "the scale is back for the next draw";
    EXPECT_TRUE(quads[0].transform == quads[1].transform) << "the pool's transform is not touched";

    const auto fading = imageEffect(16, 10, 10);
    fading->setFade(0, 50, 100);
    advance(30);
    quads = record([&] {
        fading->draw(Point(100, 100), false, nullptr);
        after->draw(Point(0, 0), false, nullptr);
    });
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[0].opacity, 0.3f);
    EXPECT_FLOAT_EQ(quads[1].opacity, 1.0f);
}
