#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <client/game/attachedeffect.h>
#include <client/game/item.h>
#include <client/things/spritemanager.h>
#include <client/things/thingtype.h>

#include "attachmenttestsupport.h"
#include "client/things/spritefixtures.h"

using uidrawtest::Quad;

// Items drawn into a recorded pool over a sprite file of solid sprites:
// sprite n is one colour, so each quad tells which frame it shows.
class ItemDrawTest : public AttachmentTest
{
protected:
    void SetUp() override
    {
        AttachmentTest::SetUp();
        std::vector<std::optional<std::string>> records;
        for (int i = 1; i <= 16; ++i) {
            const std::string pixel{ static_cast<char>(i), 0, static_cast<char>(255 - i) };
            std::string pixels;
            for (int p = 0; p < 32 * 32; ++p)
                pixels += pixel;
            records.emplace_back(spritefixtures::encodeRuns({ { 0, 32 * 32, pixels } }));
        }
        writeFile("/things.spr", spritefixtures::writeSpriteFile(1, records, false));
        ASSERT_TRUE(g_sprites.loadSpr("/things"));
    }

    void TearDown() override
    {
        ThingType::setLightSourceAdder(nullptr);
        g_sprites.unload();
        AttachmentTest::TearDown();
    }

    static std::vector<Quad> drawn(const ItemPtr& item, LightView* lightView = nullptr)
    {
        return record([&] { item->draw(Point(64, 64), true, lightView); });
    }
};

TEST_F(ItemDrawTest, TheSpriteThenEffectsUnderAndOverThenTheMarkedPass)
{
    const auto coins = item(CountedCoins, 1);
    std::vector<Quad> quads = drawn(coins);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].dest, Rect(64, 64, 32, 32));
    EXPECT_EQ(quads[0].color.rgba(), Color::white.rgba());

    // Another pattern shows another frame of the phase texture.
    coins->setCount(50);
    const std::vector<Quad> fifty = drawn(coins);
    ASSERT_EQ(fifty.size(), 1u);
    EXPECT_NE(fifty[0].src, quads[0].src);

    const auto under = imageEffect(20, 4, 4);
    const auto over = imageEffect(21, 6, 6);
    over->setOnTop(true);
    coins->attachEffect(over);
    coins->attachEffect(under);
    coins->setMarked(Color::red);
    setMillis(1'000'000);
    quads = drawn(coins);
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_EQ(quads[0].dest.size(), Size(4, 4)) << "the effects under the thing first";
    EXPECT_EQ(quads[1].dest.size(), Size(32, 32));
    EXPECT_EQ(quads[2].dest.size(), Size(6, 6));
    EXPECT_EQ(quads[3].dest, quads[1].dest) << "the marked pass draws the sprite again, without effects";
    Color pulsed = Color::red;
    pulsed.setAlpha(0.6f);
    EXPECT_EQ(quads[3].color.rgba(), pulsed.rgba());

    // Highlighted only: the same second pass in the highlight colour.
    coins->setMarked(Color::white);
    coins->setHighlight(Color::green);
    quads = drawn(coins);
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_EQ(quads[3].color.g(), 1.0f);
}

TEST_F(ItemDrawTest, NothingIsDrawnWithoutATypeOrWhileAnEffectHidesTheItem)
{
    EXPECT_TRUE(drawn(item(0)).empty());
    const auto floor = item(Floor);
    floor->setColor(Color(1.0f, 1.0f, 1.0f, 0.0f));
    EXPECT_TRUE(drawn(floor).empty()) << "a transparent colour";
    floor->setColor(Color::white);
    floor->setDrawable(false);
    EXPECT_TRUE(drawn(floor).empty());
    floor->setDrawable(true);

    const auto veil = imageEffect(22, 4, 4);
    veil->setHideOwner(true);
    floor->attachEffect(veil);
    EXPECT_TRUE(drawn(floor).empty());
    floor->detachEffect(veil);
    EXPECT_EQ(drawn(floor).size(), 1u);
}

TEST_F(ItemDrawTest, LightsComeFromTheTypeAndTheEffects)
{
    static std::vector<std::pair<Point, Light>> lights;
    lights.clear();
    ThingType::setLightSourceAdder([](LightView&, const Point& point, const Light& light, float) { lights.emplace_back(point, light); });
    LightView* const view = reinterpret_cast<LightView*>(&lights);

    const auto torch = item(Torch);
    const auto glow = imageEffect(23, 4, 4);
    glow->setLight(Light{ 7, 100 });
    glow->setOffset(10, 10);
    const auto dark = imageEffect(24, 4, 4);
    dark->setLight(Light{ 0, 100 });
    torch->attachEffect(glow);
    torch->attachEffect(dark);
    record([&] { torch->drawLight(Point(64, 64), view); });
    ASSERT_EQ(lights.size(), 2u);
    EXPECT_EQ(lights[0].second, (Light{ 5, 200 }));
    EXPECT_EQ(lights[1], std::make_pair(Point(64, 64), Light{ 7, 100 })) << "at the owner's point, not the effect's";

    lights.clear();
    record([&] { torch->drawLight(Point(64, 64), nullptr); });
    record([&] { item(Floor)->drawLight(Point(64, 64), view); });
    EXPECT_TRUE(lights.empty());
}

TEST_F(ItemDrawTest, AThingEffectDrawsWhatEachOfItsSettingsAsks)
{
    // An effect of a thing type draws the type's frame alone until a setting
    // asks for more; each setting, made after the effect was drawn once, shows.
    static std::vector<std::pair<Point, Light>> lights;
    ThingType::setLightSourceAdder([](LightView&, const Point& point, const Light& light, float) { lights.emplace_back(point, light); });
    LightView* const view = reinterpret_cast<LightView*>(&lights);
    const auto draw = [&](const AttachedEffectPtr& effect) {
        lights.clear();
        return record([&] { effect->draw(Point(64, 64), false, view); });
    };
    setConfig("game/render", "effect-ticks-per-frame", uint16_t{ 1000 });
    const std::vector<Quad> plain = draw(AttachedEffect::create(1, ThingCategoryEffect));
    ASSERT_EQ(plain.size(), 1u);
    const Rect at = plain[0].dest;

    struct Case
    {
        const char* setting;
        std::function<void(AttachedEffect&)> set;
        std::function<bool(const std::vector<Quad>&)> shows;
    };
    const auto one = [](const std::vector<Quad>& quads, auto&& test) { return quads.size() == 1 && test(quads[0]); };
    const Case cases[] = {
        { "opacity", [](AttachedEffect& e) { e.setOpacity(0.5f); }, [&](const auto& q) { return one(q, [](const Quad& d) { return d.opacity == 0.5f; }); } },
        { "fade", [](AttachedEffect& e) { e.setFade(0, 50, 100); }, [&](const auto& q) { return one(q, [](const Quad& d) { return d.opacity == 0.3f; }); } },
        { "pulse", [](AttachedEffect& e) { e.setPulse(0, 50, 100); }, [&](const auto& q) { return one(q, [&](const Quad& d) { return d.dest.width() > at.width(); }); } },
        { "bounce", [](AttachedEffect& e) { e.setBounce(0, 50, 100); }, [&](const auto& q) { return one(q, [&](const Quad& d) { return d.dest == at.translated(Point(-30, -30)); }); } },
        { "slide", [](AttachedEffect& e) { e.setDuration(1000); e.move(Position(10, 10, 7), Position(11, 10, 7)); },
          [&](const auto& q) { return one(q, [&](const Quad& d) { return d.dest.left() > at.left(); }); } },
        { "offset of its direction", [](AttachedEffect& e) { e.setDirOffset(Bsq::North, 3, 4); },
          [&](const auto& q) { return one(q, [&](const Quad& d) { return d.dest == at.translated(Point(-3, -4)); }); } },
        { "on top", [](AttachedEffect& e) { e.setOnTop(true); }, [](const auto& q) { return q.empty(); } },
        { "light", [](AttachedEffect& e) { e.setLight(Light{ 6, 90 }); }, [](const auto& q) { return q.size() == 1 && lights.size() == 1 && lights[0].second == Light{ 6, 90 }; } },
        { "child", [this](AttachedEffect& e) { e.attachEffect(imageEffect(25, 4, 4)); }, [](const auto& q) { return q.size() == 2; } },
    };
    for (const Case& c : cases) {
        const auto effect = AttachedEffect::create(1, ThingCategoryEffect);
        draw(effect);
        c.set(*effect);
        const auto copy = effect->clone();
        // Past the first period of the motions, within the first phase.
        advance(530);
        EXPECT_TRUE(c.shows(draw(effect))) << c.setting;
        EXPECT_TRUE(c.shows(draw(copy))) << c.setting << ", in a clone";
    }
}

TEST_F(ItemDrawTest, OnTheMapTheKeptFrameFollowsWhatItWasWorkedOutFrom)
{
    // Drawn on the map, an item and its thing effect keep the frame they
    // worked out; after each change they draw what a pool that keeps no
    // frame draws (the textures, rectangles and colours alike).
    setConfig("game/render", "effect-ticks-per-frame", uint16_t{ 1000 });
    float scale = 1.0f;
    const auto draw = [&scale](const ItemPtr& item, DrawPoolType pool) {
        std::vector<Quad> quads = uidrawtest::record(
            [&] {
                g_atlas.get(pool)->setScaleFactorValue(scale);
                item->draw(Point(64, 64));
                g_atlas.get(pool)->setScaleFactorValue(1.0f);
            },
            pool);
        // The map puts the effect in a later draw order.
        std::ranges::sort(quads, {}, [](const Quad& q) { return std::make_tuple(q.texture, q.dest.x(), q.dest.y(), q.src.x(), q.src.y()); });
        return quads;
    };
    const auto same = [](const std::vector<Quad>& a, const std::vector<Quad>& b) {
        return std::ranges::equal(a, b, [](const Quad& x, const Quad& y) {
            return x.dest == y.dest && x.src == y.src && x.texture == y.texture && x.color.rgba() == y.color.rgba();
        });
    };
    const auto readAgainDisplaced = [] {
        // The type's data read again into the same type: its frames lie elsewhere.
        datfixture::Bytes record;
        record.record(datfixture::Bytes().u8(ThingAttrStackable).u8(ThingAttrDisplacement).u16(8).u16(4),
                      { .version = 960, .spritesU32 = false, .animators = false });
        FileStream stream("again.dat", record.str());
        g_things.rawGetThingType(PlainStack, ThingCategoryItem)->unserialize(PlainStack, ThingCategoryItem, stream);
    };
    TexturePtr old;
    struct Case
    {
        const char* change;
        uint16_t id;
        std::function<void(Item&, AttachedEffect&)> make;
    };
    const Case cases[] = {
        { "the count", CountedCoins, [](Item& i, AttachedEffect&) { i.setCount(50); } },
        // A type built as often as the first, whose frame has the same index.
        { "the id", CountedCoins, [](Item& i, AttachedEffect&) { drawn(item(PlainStack)); i.setId(PlainStack); } },
        { "the item's phase", Torch, [](Item&, AttachedEffect&) { advance(500); } },
        { "the effect's phase", PlainStack, [](Item&, AttachedEffect&) { advance(1000); } },
        { "the effect's thing", PlainStack, [](Item&, AttachedEffect& e) { e.setThingId(1); e.setThingCategory(ThingCategoryMissile); } },
        { "the textures let go", CountedCoins,
          [&](Item& i, AttachedEffect&) {
              // Held, so that the new texture cannot take the old one's address.
              old = i.getThingType()->getTexture(0)->texture;
              i.getThingType()->releaseTextures();
          } },
        { "the type's data", PlainStack, [&](Item&, AttachedEffect&) { readAgainDisplaced(); } },
        { "the scale", CountedCoins, [&](Item&, AttachedEffect&) { scale = 2.0f; } },
    };
    for (const Case& c : cases) {
        scale = 1.0f;
        const auto thing = item(c.id, 1);
        const auto effect = AttachedEffect::create(1, ThingCategoryEffect);
        thing->attachEffect(effect);
        // The first draw builds the textures, the second keeps the frame.
        draw(thing, DrawPoolType::MAP);
        const std::vector<Quad> before = draw(thing, DrawPoolType::MAP);
        ASSERT_EQ(before.size(), 2u) << c.change;
        c.make(*thing, *effect);
        const std::vector<Quad> after = draw(thing, DrawPoolType::MAP);
        EXPECT_FALSE(same(after, before)) << c.change << ": the change shows";
        EXPECT_TRUE(same(after, draw(thing, DrawPoolType::LIGHT))) << c.change;
    }
}

TEST_F(ItemDrawTest, OnTheMapAKeptEffectDrawsWhatItsOwnDrawWould)
{
    // An item on the map keeps the draw of its one plain effect of one
    // phase and draws it without the effect. After each change it must draw
    // what a twin draws whose effect was drawn the full way every time (in
    // another pool, which keeps nothing), in the same order, and the map's
    // frame must hash as the twin's does.
    setConfig("game/render", "effect-ticks-per-frame", uint16_t{ 1000 });
    const auto readEffectAgain = [](uint8_t phases, uint16_t displacement, bool light = false) {
        datfixture::Bytes attributes;
        if (displacement != 0)
            attributes.u8(ThingAttrDisplacement).u16(displacement).u16(displacement);
        if (light)
            attributes.u8(ThingAttrLight).u16(5).u16(200);
        datfixture::FrameGroup group;
        group.phases = phases;
        datfixture::Bytes record;
        record.record(attributes, { group }, { .version = 960, .spritesU32 = false, .animators = false });
        FileStream stream("again.dat", record.str());
        g_things.rawGetThingType(1, ThingCategoryEffect)->unserialize(1, ThingCategoryEffect, stream);
    };
    // A type's texture table is made on first use for the phases it has then,
    // and kept: made now, it has room for the four phases read again below.
    g_things.rawGetThingType(1, ThingCategoryEffect)->getTexture(0);
    readEffectAgain(1, 0);
    // What a case changes in the pool and the light view the items are drawn with.
    float scale = 1.0f;
    LightView* lightView = nullptr;
    static std::vector<Point> lights;
    ThingType::setLightSourceAdder([](LightView&, const Point& point, const Light&, float) { lights.push_back(point); });
    struct Drawn
    {
        std::vector<Quad> quads;
        std::vector<Point> lights;
        // What decides whether the map's frame is drawn again.
        uint64_t frameHash{ 0 };
    };
    const auto draw = [&](const ItemPtr& item, DrawPoolType pool) {
        lights.clear();
        Drawn drawn;
        drawn.quads = uidrawtest::record(
            [&] {
                g_atlas.get(pool)->setScaleFactorValue(scale);
                item->draw(Point(64, 64), true, lightView);
                drawn.frameHash = g_atlas.get(pool)->getFrameHash().current;
                g_atlas.get(pool)->setScaleFactorValue(1.0f);
            },
            pool);
        drawn.lights = lights;
        return drawn;
    };
    const auto same = [](const Drawn& a, const Drawn& b) {
        return a.lights == b.lights && a.frameHash == b.frameHash && std::ranges::equal(a.quads, b.quads, [](const Quad& x, const Quad& y) {
                   return x.dest == y.dest && x.src == y.src && x.texture == y.texture && x.color.rgba() == y.color.rgba() && x.opacity == y.opacity;
               });
    };
    TexturePtr old;
    const auto image = imageEffect(26, 4, 4);
    // Made before: attaching it changes no effect, only the item's list.
    const auto second = image->clone();
    struct Case
    {
        const char* change;
        std::function<void(Item&, AttachedEffect&)> make;
        // Before the draws that keep it.
        std::function<void(AttachedEffect&)> prepare = [](AttachedEffect&) {};
        uint16_t id = PlainStack;
    };
    const auto none = [](AttachedEffect&) {};
    const Case cases[] = {
        { "the offset", [](Item&, AttachedEffect& e) { e.setOffset(5, 6); } },
        { "the offset of its direction", [](Item&, AttachedEffect& e) { e.setDirOffset(Bsq::North, 3, 4); } },
        { "the direction", [](Item&, AttachedEffect& e) { e.setDirection(Bsq::South); }, [](AttachedEffect& e) { e.setDirOffset(Bsq::South, 7, 7); } },
        { "the draw order", [](Item&, AttachedEffect& e) { e.setDrawOrder(DrawOrder::FIRST); } },
        { "on top", [](Item&, AttachedEffect& e) { e.setOnTop(true); }, [](AttachedEffect& e) { e.setDrawOrder(DrawOrder::FIRST); } },
        { "the opacity", [](Item&, AttachedEffect& e) { e.setOpacity(0.5f); } },
        { "a bounce", [](Item&, AttachedEffect& e) { e.setBounce(0, 50, 100); } },
        // An effect of one phase restarts its clock at every draw, which a slide reads.
        { "a slide", [](Item&, AttachedEffect& e) { e.setDuration(1000); e.move(Position(10, 10, 7), Position(11, 10, 7)); },
          [](AttachedEffect& e) { e.setThingCategory(ThingCategoryMissile); } },
        { "a transform", [](Item&, AttachedEffect& e) { e.setTransform(true); } },
        { "the thing", [](Item&, AttachedEffect& e) { e.setThingCategory(ThingCategoryMissile); } },
        { "a child", [&](Item&, AttachedEffect& e) { e.attachEffect(image->clone()); } },
        { "detached", [](Item& i, AttachedEffect& e) { i.detachEffect(e.sharedFromThis<AttachedEffect>()); } },
        { "a second effect", [&](Item& i, AttachedEffect&) { i.attachEffect(second); } },
        // The phase from the clock the kept draws restarted: the second, 1530 ms after the last draw.
        { "the type's phases", [&](Item&, AttachedEffect&) { readEffectAgain(EffectPhases, 8); advance(500); } },
        { "the scale", [&](Item&, AttachedEffect&) { scale = 2.0f; } },
        { "the type's textures let go",
          [&](Item&, AttachedEffect&) {
              // Held, so that the new texture cannot take the old one's address.
              old = g_things.rawGetThingType(1, ThingCategoryEffect)->getTexture(0)->texture;
              g_things.rawGetThingType(1, ThingCategoryEffect)->releaseTextures();
          } },
        // Kept while drawn without a light view, the type's light is added once there is one.
        { "a light view", [&](Item&, AttachedEffect&) { lightView = reinterpret_cast<LightView*>(&lights); },
          [&](AttachedEffect&) {
              // Once: read again, the type would let go of what the first item kept.
              if (!g_things.rawGetThingType(1, ThingCategoryEffect)->hasLight())
                  readEffectAgain(1, 0, true);
          } },
        // The item's own frame, drawn with the kept effect, follows the item.
        { "the item's count", [](Item& i, AttachedEffect&) { i.setCount(50); }, none, CountedCoins },
        { "the item's textures let go",
          [&](Item& i, AttachedEffect&) {
              old = i.getThingType()->getTexture(0)->texture;
              i.getThingType()->releaseTextures();
          },
          none, CountedCoins },
    };
    for (const Case& c : cases) {
        scale = 1.0f;
        lightView = nullptr;
        const auto kept = item(c.id, 1);
        const auto twin = item(c.id, 1);
        const auto effect = AttachedEffect::create(1, ThingCategoryEffect);
        const auto twinEffect = AttachedEffect::create(1, ThingCategoryEffect);
        c.prepare(*effect);
        c.prepare(*twinEffect);
        kept->attachEffect(effect);
        twin->attachEffect(twinEffect);
        // The first draw builds the textures, the second keeps the draw, the third uses it.
        Drawn before;
        for (int round = 0; round < 3; ++round) {
            advance(600);
            before = draw(kept, DrawPoolType::MAP);
            draw(twin, DrawPoolType::LIGHT);
        }
        ASSERT_EQ(before.quads.size(), 2u) << c.change;
        // Drawn the full way for the first time, the same item and effect draw the same.
        const auto fresh = item(c.id, 1);
        const auto freshEffect = AttachedEffect::create(1, ThingCategoryEffect);
        c.prepare(*freshEffect);
        fresh->attachEffect(freshEffect);
        EXPECT_TRUE(same(before, draw(fresh, DrawPoolType::MAP))) << c.change << ": kept";
        c.make(*kept, *effect);
        c.make(*twin, *twinEffect);
        // Past the first period of the motions, within the first phase.
        advance(530);
        const Drawn after = draw(kept, DrawPoolType::MAP);
        EXPECT_FALSE(same(after, before)) << c.change << ": the change shows";
        EXPECT_TRUE(same(after, draw(twin, DrawPoolType::MAP))) << c.change;
        readEffectAgain(1, 0);
    }
}
