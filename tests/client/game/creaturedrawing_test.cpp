#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>

#include <client/game/attachedeffect.h>
#include <client/game/informationbar.h>
#include <client/game/mappositioninfo.h>
#include <client/game/monster.h>
#include <client/game/npc.h>
#include <client/game/paperdoll.h>
#include <client/game/player.h>
#include <client/things/spritemanager.h>
#include <framework/app/graphicalapplication.h>
#include <framework/core/resourcefilesystem.h>
#include <framework/core/resourcemanager.h>
#include <framework/graphics/image.h>
#include <framework/qvml/qvmldocument.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/fontmanager.h>

#include "client/things/spritefixtures.h"
#include "creaturetestsupport.h"
#include "framework/ui/recordeddraws.h"

namespace
{
    constexpr int S = 32;

    // Sprite 1 is solid grey; sprite 2 is a colour mask with the head
    // (yellow), body (red), legs (green) and feet (blue) quarters.
    std::string spriteFile()
    {
        spritefixtures::Run solid;
        solid.coloured = S * S;
        solid.pixels.assign(size_t{ S } * S * 3, '\x80');
        spritefixtures::Run mask;
        mask.coloured = S * S;
        for (int y = 0; y < S; ++y)
            for (int x = 0; x < S; ++x) {
                const bool right = x >= S / 2, bottom = y >= S / 2;
                const char r = !bottom ? '\xff' : '\0';
                const char g = !right ? '\xff' : '\0';
                const char b = bottom && right ? '\xff' : '\0';
                mask.pixels += { r, g, b };
            }
        return spritefixtures::writeSpriteFile(1, { spritefixtures::encodeRuns({ solid }), spritefixtures::encodeRuns({ mask }) }, true);
    }

    std::vector<uint32_t> colours(const std::vector<uidrawtest::Quad>& quads)
    {
        std::vector<uint32_t> found;
        for (const auto& quad : quads)
            found.push_back(quad.color.rgba());
        return found;
    }

    // What the quads paint over `area`, row by row, from nothing (0): a
    // rectangle its colour, the bar picture its texel times the colour; the
    // rest of the quads (the name) is left out.
    std::vector<uint32_t> paintedBar(const std::vector<uidrawtest::Quad>& quads, const Rect& area)
    {
        static const ImagePtr picture = InformationBar::paint();
        std::vector<uint32_t> pixels(size_t(area.width()) * area.height(), 0);
        for (const auto& quad : quads) {
            if (quad.textured && (!quad.texture || quad.texture->getSize() != picture->getSize()))
                continue;
            for (int y = quad.dest.top(); y <= quad.dest.bottom(); ++y)
                for (int x = quad.dest.left(); x <= quad.dest.right(); ++x) {
                    if (!area.contains(Point(x, y)))
                        continue;
                    Color color = quad.color;
                    if (quad.textured) {
                        const Point texel = quad.src.topLeft() + Point(x, y) - quad.dest.topLeft();
                        const uint8_t* rgba = picture->getPixelData() + (texel.y * picture->getWidth() + texel.x) * 4;
                        color = Color(rgba[0] * color.r() / 255.0f, rgba[1] * color.g() / 255.0f, rgba[2] * color.b() / 255.0f, rgba[3] * color.a() / 255.0f);
                    }
                    pixels[size_t(y - area.top()) * area.width() + (x - area.left())] = color.rgba();
                }
        }
        return pixels;
    }

    // A bar of 31 x 4 at `bar`: black, its inner two rows filled up to `fillRight`.
    std::vector<uint32_t> expectedBar(const Rect& bar, int fillRight, const Color& fill)
    {
        std::vector<uint32_t> pixels;
        for (int y = bar.top(); y <= bar.bottom(); ++y)
            for (int x = bar.left(); x <= bar.right(); ++x)
                pixels.push_back(y > bar.top() && y < bar.bottom() && x > bar.left() && x <= fillRight ? fill.rgba() : Color::black.rgba());
        return pixels;
    }
}

// Creatures drawn into recording pools, with a name font of 6 x 10 glyphs
// and the one sprite.
class CreatureDrawingTest : public CreatureTest
{
protected:
    void SetUp() override
    {
        CreatureTest::SetUp();
        g_resources.init(nullptr);
        ASSERT_TRUE(g_resources.addSearchPath(m_root.string(), true));
        writeFile("things.spr", spriteFile());
        ASSERT_TRUE(g_sprites.loadSpr("/things"));
        QVMLDocument::setFileSystem(&m_files);
        useNameFont(10);
        g_atlas.init(0);
        g_gameFeatures.storeClientVersion(1100);
        m_info.rect = Rect(0, 0, 800, 600);
        m_info.camera = Position(100, 100, 7);
        m_info.rangeLeft = m_info.rangeRight = m_info.rangeTop = m_info.rangeBottom = 10;
    }

    void TearDown() override
    {
        g_app.setCreatureInformationScale(1.0f);
        g_atlas.terminate();
        g_sprites.unload();
        g_fonts.clearFonts();
        QVMLDocument::setFileSystem(nullptr);
        g_resources.terminate();
        CreatureTest::TearDown();
    }

    template<typename T = Creature>
    std::shared_ptr<T> visible(const std::string& global = "creature")
    {
        auto creature = make<T>(global);
        creature->setPosition(Position(100, 100, 7));
        creature->setOutfit(creatureOutfit(3));
        creature->setName("Rat");
        creature->setHealthPercent(100);
        return creature;
    }

    std::vector<uidrawtest::Quad> body(const CreaturePtr& creature)
    {
        return uidrawtest::record([&] { creature->draw(Point(100, 200)); });
    }

    std::vector<uidrawtest::Quad> information(const CreaturePtr& creature, uint32_t flags = Creature::DrawBars | Creature::DrawNames)
    {
        return uidrawtest::record([&] { creature->drawInformation(m_info, Point(100, 100), flags); }, DrawPoolType::CREATURE_INFORMATION);
    }

    // Glyphs 6 wide and `height` high; creatures made later use it for their names.
    void useNameFont(int height)
    {
        const std::string name = "names" + std::to_string(height);
        Image sheet(Size(16 * 6, 14 * height), 4);
        writeFile(name + ".png", sheet.encodePNG());
        writeFile(name + ".qvfont", "Font\n  name: " + name + "\n  texture: " + name + ".png\n  glyph-size: 6 " + std::to_string(height)
                                        + "\n  height: " + std::to_string(height) + "\n  space-width: 6\n  fixed-glyph-width: 6\n");
        ASSERT_TRUE(g_fonts.importFont("/" + name));
        for (const char* key : { "creature-text", "animated-text", "static-text", "widget", "item-count" })
            WalkingSettingsScope::setConfig("font", key, std::string_view(name));
        g_gameConfig.loadFonts();
        ASSERT_TRUE(g_gameConfig.getCreatureNameFont());
        ASSERT_EQ(g_gameConfig.getCreatureNameFont()->getName(), name);
    }

    ResourceFileSystem m_files;
    MapPositionInfo m_info;
};

TEST_F(CreatureDrawingTest, OutfitLayersMasksAddonsAndMount)
{
    const auto creature = visible();
    Outfit outfit = creatureOutfit(3);
    outfit.setHead(1);
    outfit.setBody(2);
    outfit.setLegs(3);
    outfit.setFeet(4);
    outfit.setAddons(2);  // the second addon only: patterns 0 and 2
    creature->setOutfit(outfit);
    const uint32_t white = Color::white.rgba();
    const std::vector<uint32_t> dressed = { white, Outfit::getOutfitColor(1).rgba(), Outfit::getOutfitColor(2).rgba(),
                                            Outfit::getOutfitColor(3).rgba(), Outfit::getOutfitColor(4).rgba() };
    auto twice = dressed;
    twice.insert(twice.end(), dressed.begin(), dressed.end());

    auto quads = body(creature);
    EXPECT_EQ(colours(quads), twice);
    // Each mask covers its quarter of the frame.
    const Rect quarters[] = { Rect(100, 200, S, S), Rect(100, 200, 16, 16), Rect(116, 200, 16, 16), Rect(100, 216, 16, 16), Rect(116, 216, 16, 16) };
    for (size_t i = 0; i < quads.size(); ++i) {
        EXPECT_TRUE(quads[i].textured) << i;
        EXPECT_EQ(quads[i].dest, quarters[i % 5]) << i;
    }

    // Without the colour masks only the outfit and its addon.
    creature->setDrawOutfitColor(false);
    EXPECT_EQ(colours(body(creature)), (std::vector<uint32_t>{ white, white }));

    // A scaled creature grows from the middle of its tile.
    creature->setScaleFactor(2.0f, 0);
    EXPECT_EQ(body(creature)[0].dest, Rect(84, 184, 2 * S, 2 * S));
    creature->setScaleFactor(1.0f, 0);
    creature->setDrawOutfitColor(true);

    // A mount is drawn first, under the rider.
    outfit.setMount(1);
    creature->setOutfit(outfit);
    quads = body(creature);
    ASSERT_EQ(quads.size(), 11u);
    EXPECT_EQ(quads[0].color.rgba(), white);
    EXPECT_EQ(quads[1].color.rgba(), white);
    EXPECT_EQ(quads[2].color.rgba(), dressed[1]);
}

// The outfit and the mount keep the frame they drew last: every draw, while
// the creature turns and animates, records what the types draw themselves.
TEST_F(CreatureDrawingTest, TheBodyDrawsTheTypesOwnFrameEachFrame)
{
    g_game.enableFeature(Bsq::GameEnhancedAnimations);
    const auto creature = visible();
    // The first layer alone: the masks draw from the type.
    creature->setDrawOutfitColor(false);
    const auto key = [](const std::vector<uidrawtest::Quad>& quads) {
        std::vector<std::tuple<Rect, Rect, const Texture*, uint32_t>> keys;
        for (const auto& quad : quads)
            keys.emplace_back(quad.dest, quad.src, quad.texture, quad.color.rgba());
        return keys;
    };
    struct Case
    {
        uint16_t look, mount;
    };
    size_t compared = 0;
    // Four directions; a mount of three phases; a rider of three phases.
    for (const Case c : { Case{ 3, 0 }, Case{ 1, 2 }, Case{ 2, 0 } }) {
        Outfit outfit = creatureOutfit(c.look);
        outfit.setMount(c.mount);
        creature->setOutfit(outfit);
        creature->setStaticWalking(300);
        for (int step = 0; step < 8; ++step) {
            creature->setDirection(static_cast<Bsq::Direction>(step % 4));
            m_clock.advance(80);
            g_dispatcher.poll();
            const auto drawn = body(creature);
            const auto own = uidrawtest::record([&] {
                if (ThingType* mount = creature->getMountThingType())
                    mount->draw(Point(100, 200), 0, creature->getPatternX(), 0, 0, creature->getCurrentAnimationPhase(true));
                creature->getThingType()->draw(Point(100, 200), 0, creature->getPatternX(), 0, creature->getPatternZ(),
                                               creature->getCurrentAnimationPhase());
            });
            compared += drawn.size();
            EXPECT_EQ(key(drawn), key(own)) << c.look << " " << c.mount << " " << step;
        }
        creature->setStaticWalking(0);
    }
    // A type of one direction draws nothing turned elsewhere.
    EXPECT_GT(compared, 12u);
}

TEST_F(CreatureDrawingTest, PaperdollsDrawUnderOrOverTheOutfit)
{
    const auto creature = visible();
    creature->setDrawOutfitColor(false);
    auto doll = std::make_shared<Paperdoll>();
    doll->setThingId(3);
    doll->resolveThingType();
    doll->setColor(94);
    creature->attachPaperdoll(doll);
    const uint32_t white = Color::white.rgba(), masked = Outfit::getOutfitColor(94).rgba();
    // On top: the base, then pattern 0 with its four masks.
    EXPECT_EQ(colours(body(creature)), (std::vector<uint32_t>{ white, white, white, masked, masked, masked, masked }));

    doll->setOnTopByDir(Bsq::South, false);
    EXPECT_EQ(colours(body(creature)), (std::vector<uint32_t>{ white, white, masked, masked, masked, masked, white }));

    // Offsets move it up and left, the mounted table's while mounted.
    doll->setOffset(4, 6);
    doll->setMountOffset(-2, 3);
    doll->setOnTopByDir(Bsq::South, false);
    doll->setMountOnTopByDir(Bsq::South, false);
    EXPECT_EQ(body(creature)[0].dest.topLeft(), Point(96, 194));
    Outfit riding = creatureOutfit(3);
    riding.setMount(1);
    creature->setOutfit(riding);
    EXPECT_EQ(body(creature)[0].dest.topLeft(), Point(102, 197));
    creature->setOutfit(creatureOutfit(3));
    doll->setOffset(0, 0);

    // Its size factor sizes its frames, and only its own.
    doll->setSizeFactor(0.5f);
    const auto sized = body(creature);
    ASSERT_EQ(sized.size(), 7u);
    EXPECT_EQ(sized[0].dest.size(), Size(16, 16));
    EXPECT_EQ(sized[6].dest, Rect(100, 200, S, S));
    doll->setSizeFactor(1.0f);

    // Only the addons, with none set: nothing of the paperdoll.
    doll->setOnlyAddon(true);
    EXPECT_EQ(body(creature).size(), 1u);

    // Not shown on a mount.
    doll->setOnlyAddon(false);
    doll->setShowOnMount(false);
    Outfit mounted = creatureOutfit(3);
    mounted.setMount(1);
    creature->setOutfit(mounted);
    EXPECT_EQ(body(creature).size(), 2u);
}

// Attached effects are drawn under the body, and those on top over it.
TEST_F(CreatureDrawingTest, AttachedEffectsGoUnderAndOverTheBody)
{
    const auto creature = visible();
    const auto alone = body(creature);
    ASSERT_FALSE(alone.empty());
    const auto under = AttachedEffect::create(3, ThingCategoryCreature);
    under->setOffset(-5, 0);
    const auto over = AttachedEffect::create(3, ThingCategoryCreature);
    over->setOffset(7, 0);
    over->setOnTop(true);
    creature->attachEffect(over);
    creature->attachEffect(under);
    g_dispatcher.poll();
    // An effect of a look is its one layer, without the body's masks.
    const auto quads = body(creature);
    ASSERT_EQ(quads.size(), alone.size() + 2);
    EXPECT_EQ(quads[0].dest, alone[0].dest.translated(Point(5, 0))) << "the effect under first, moved back by its offset";
    for (size_t i = 0; i < alone.size(); ++i)
        EXPECT_EQ(quads[i + 1].dest, alone[i].dest) << "then the body " << i;
    EXPECT_EQ(quads.back().dest, alone[0].dest.translated(Point(-7, 0))) << "the effect on top last";
    creature->clearAttachedEffects(true);
}

TEST_F(CreatureDrawingTest, WhatIsNotDrawn)
{
    const auto creature = visible<Monster>();
    Outfit invisible;
    invisible.setCategory(ThingCategoryEffect);
    invisible.setAuxId(13);
    creature->setOutfit(invisible);
    EXPECT_TRUE(body(creature).empty());
    EXPECT_TRUE(information(creature).empty());
    // An invisible player is drawn.
    const auto player = visible<Player>("player");
    player->setOutfit(invisible);
    EXPECT_FALSE(body(player).empty());
    EXPECT_FALSE(information(player).empty());

    // The dead are drawn before version 1273 only.
    player->setOutfit(creatureOutfit(3));
    player->setHealthPercent(0);
    EXPECT_FALSE(body(player).empty());
    g_gameFeatures.storeClientVersion(1273);
    EXPECT_TRUE(body(player).empty());
    EXPECT_TRUE(information(player).empty());

    // Outside the view's range, or without a flag of its own: no information.
    const auto other = visible("other");
    EXPECT_TRUE(information(other, 1 | 2 | 64).empty());
    other->setPosition(Position(120, 100, 7));
    EXPECT_TRUE(information(other).empty());
}

// The view's range as the camera's: each edge, another floor, positions and
// ranges at the ends of their types (a range is taken as 16 bits).
TEST(MapPositionInfoTest, TheRangeIsTheCamerasOnItsFloor)
{
    MapPositionInfo info;
    info.camera = Position(100, 100, 7);
    struct Case
    {
        Position at;
        int left, right, top, bottom;
        bool inRange;
    };
    const Case cases[] = {
        { Position(100, 100, 7), 0, 0, 0, 0, true },
        { Position(97, 98, 7), 3, 5, 2, 4, true },
        { Position(105, 104, 7), 3, 5, 2, 4, true },
        { Position(96, 100, 7), 3, 5, 2, 4, false },
        { Position(106, 100, 7), 3, 5, 2, 4, false },
        { Position(100, 97, 7), 3, 5, 2, 4, false },
        { Position(100, 105, 7), 3, 5, 2, 4, false },
        { Position(100, 100, 6), 3, 5, 2, 4, false },
        { Position(INT32_MIN, 100, 7), 3, 5, 2, 4, false },
        { Position(INT32_MAX, 100, 7), 3, 5, 2, 4, false },
        { Position(100, INT32_MIN, 7), 65535, 65535, 65535, 65535, false },
        { Position(96, 100, 7), 65536 + 3, 5, 2, 4, false },
        { Position(96, 100, 7), -1, 0, 0, 0, true },
        { Position(100 - 65535, 100 + 65535, 7), 65535, 0, 0, 65535, true },
    };
    for (const Case& c : cases) {
        info.rangeLeft = c.left;
        info.rangeRight = c.right;
        info.rangeTop = c.top;
        info.rangeBottom = c.bottom;
        EXPECT_EQ(info.isInRange(c.at), c.inRange) << c.at.x << " " << c.at.y << " " << int(c.at.z) << " " << c.left;
        EXPECT_EQ(info.isInRange(c.at), info.camera.isInRange(c.at, static_cast<uint16_t>(c.left), static_cast<uint16_t>(c.right),
                                                                static_cast<uint16_t>(c.top), static_cast<uint16_t>(c.bottom)));
    }
}

TEST_F(CreatureDrawingTest, BarsAndTheName)
{
    const auto creature = visible();
    // The anchor: (16, -2) from the destination; the bar is 31 x 4 at
    // (116 - 15.5, 98) and the name of 3 glyphs 12 above.
    const Rect bar = Rect::fromEdges(100, 98, 130, 101);
    struct Case
    {
        uint8_t percent;
        int fillRight;
    };
    // Drawn 1:1, the bar is one quad of its picture; magnified, the black
    // rectangle and the fill. Both paint the same pixels.
    for (const float scale : { 1.0f, 2.0f }) {
        g_app.setCreatureInformationScale(scale);
        for (const Case& c : { Case{ 100, 129 }, Case{ 50, 114 }, Case{ 1, 100 }, Case{ 255, 129 } }) {
            creature->setHealthPercent(c.percent);
            const Rect at = scale == 1.0f ? bar : bar.translated(Point(-58, -49));
            const auto quads = information(creature, Creature::DrawBars);
            ASSERT_GE(quads.size(), 1u) << int(c.percent);
            EXPECT_EQ(quads[0].dest, at);
            EXPECT_EQ(quads.size(), scale == 1.0f || c.fillRight == bar.left() ? 1u : 2u) << int(c.percent) << " " << scale;
            EXPECT_EQ(paintedBar(quads, at), expectedBar(at, at.left() + c.fillRight - bar.left(), creature->getInformationColor()))
                << int(c.percent) << " " << scale;
        }
    }
    g_app.setCreatureInformationScale(1.0f);

    // The name in the fill colour, one quad of its picture over its three
    // glyphs; covered, name and fill turn grey.
    creature->setHealthPercent(100);
    creature->setCovered(true);
    const auto quads = information(creature);
    ASSERT_EQ(quads.size(), 2u);
    const Color grey(96, 96, 96);
    for (size_t i = 0; i < quads.size(); ++i)
        EXPECT_EQ(quads[i].color.rgba(), grey.rgba()) << i;
    EXPECT_EQ(paintedBar(quads, bar), expectedBar(bar, 129, grey));
    EXPECT_EQ(quads[1].dest, Rect(107, 86, 18, 10));
    EXPECT_EQ(quads[1].src, Rect(0, 0, 18, 10));
    EXPECT_TRUE(quads[1].textured);
    ASSERT_TRUE(quads[1].texture);
    EXPECT_EQ(quads[1].texture->getSize(), Size(18, 10));
    // The bar is filtered as the names are: from the atlas both then come
    // from one layer and share a buffer in the order they were drawn.
    ASSERT_TRUE(quads[0].texture);
    EXPECT_FALSE(quads[0].texture->isSmooth());
    g_gameConfig.getCreatureNameFont()->getTexture()->setSmooth(true);
    const auto smooth = information(creature, Creature::DrawBars);
    ASSERT_TRUE(smooth[0].texture);
    EXPECT_TRUE(smooth[0].texture->isSmooth());
    g_gameConfig.getCreatureNameFont()->getTexture()->setSmooth(false);

    // NPCs have no bars from version 1100, and show a healthy light blue with feature 33.
    const auto npc = visible<Npc>("npc");
    g_game.enableFeature(Bsq::GameBlueNpcNameColor);
    const auto npcQuads = information(npc);
    ASSERT_EQ(npcQuads.size(), 1u);
    EXPECT_EQ(npcQuads[0].color.rgba(), Color(102, 204, 255).rgba());
}

TEST_F(CreatureDrawingTest, TheBarMovesBelowANameItWouldTouch)
{
    useNameFont(12);
    const auto creature = visible();
    // A name 12 high ends at 97: the bar moves to 99, below it.
    const auto quads = information(creature);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].dest, Rect::fromEdges(100, 99, 130, 102));
    EXPECT_EQ(quads[1].dest, Rect(107, 86, 18, 12));
}

TEST_F(CreatureDrawingTest, DisplacementShiftsTheInformationUnlessNegativeOffsets)
{
    const auto creature = visible();
    Outfit effect;
    effect.setCategory(ThingCategoryEffect);
    effect.setAuxId(1);
    creature->setOutfit(effect);  // displaced by (8, 8)
    EXPECT_EQ(information(creature, Creature::DrawBars)[0].dest, Rect::fromEdges(92, 90, 122, 93));
    g_game.enableFeature(Bsq::GameNegativeOffset);
    EXPECT_EQ(information(creature, Creature::DrawBars)[0].dest, Rect::fromEdges(100, 98, 130, 101));
}

// Each frame draws the look the creature has then: a mount's displacement
// moves the information and the rider's own puts the rider back on it.
TEST_F(CreatureDrawingTest, EachFrameDrawsTheLookOfThatFrame)
{
    // Displacement is attribute 24, stored as 25 by this file version.
    creaturetypes::Look rider = mountable();
    rider.attributes.u8(25).u16(1).u16(1);
    creaturetypes::Look mount;
    mount.attributes.u8(25).u16(3).u16(5);
    const creaturetypes::Scope types({ rider, mount, dressed() });
    const auto creature = visible();
    struct Case
    {
        uint16_t look, mount;
        std::vector<Point> body;
        Rect bar;
    };
    const Case cases[] = {
        { 1, 2, { Point(94, 190), Point(97, 195) }, Rect::fromEdges(97, 93, 127, 96) },
        { 1, 0, { Point(99, 199) }, Rect::fromEdges(99, 97, 129, 100) },
        { 2, 0, { Point(97, 195) }, Rect::fromEdges(97, 93, 127, 96) },
        { 1, 2, { Point(94, 190), Point(97, 195) }, Rect::fromEdges(97, 93, 127, 96) },
    };
    for (const Case& c : cases) {
        Outfit outfit = creatureOutfit(c.look);
        outfit.setMount(c.mount);
        creature->setOutfit(outfit);
        std::vector<Point> drawn;
        for (const auto& quad : body(creature))
            drawn.push_back(quad.dest.topLeft());
        EXPECT_EQ(drawn, c.body) << c.look << " " << c.mount;
        const auto bars = information(creature, Creature::DrawBars);
        ASSERT_FALSE(bars.empty()) << c.look << " " << c.mount;
        EXPECT_EQ(bars[0].dest, c.bar) << c.look << " " << c.mount;
    }
    // The same look read again from data that displaces the mount otherwise.
    creaturetypes::Look moved;
    moved.attributes.u8(25).u16(4).u16(7);
    const creaturetypes::Scope reloaded({ rider, moved, dressed() });
    const auto bars = information(creature, Creature::DrawBars);
    ASSERT_FALSE(bars.empty());
    EXPECT_EQ(bars[0].dest, Rect::fromEdges(96, 91, 126, 94));
}

TEST_F(CreatureDrawingTest, TheTimedSquareOutlinesTheTile)
{
    const auto creature = visible();
    creature->setDrawOutfitColor(false);
    creature->addTimedSquare(180);
    const Color square = Color::fromEightBit(180, 1.0f);
    const auto outline = uidrawtest::ofColor(body(creature), square);
    ASSERT_FALSE(outline.empty());
    Rect box = outline[0].dest;
    for (const auto& quad : outline)
        box = box.united(quad.dest);
    EXPECT_EQ(box, Rect(102, 202, 28, 28));
}

TEST_F(CreatureDrawingTest, ABounceBelowHalfScaleDoesNotDivideByNothing)
{
    const auto creature = visible();
    creature->setDrawOutfitColor(false);
    creature->setBounce(0, 1, 100);
    m_clock.advance(1);
    for (const float scale : { 1.0f, 0.25f }) {
        const auto quads = uidrawtest::record([&] {
            g_atlas.getCurrentPool()->setScaleFactorValue(scale);
            creature->draw(Point(100, 200));
        });
        ASSERT_FALSE(quads.empty()) << scale;
        // Lifted by the bounce at full scale, not at all below half.
        EXPECT_EQ(quads[0].dest.topLeft(), scale == 1.0f ? Point(99, 199) : Point(100, 200)) << scale;
    }
}

// What the server may send, all of it: nothing crashes, divides by zero or
// draws outside the bar.
TEST_F(CreatureDrawingTest, EveryServerValueIsDrawnSafely)
{
    const auto creature = visible();
    m_map.addTile(Position(100, 100, 7), 150);
    for (int percent = 0; percent <= 255; ++percent) {
        creature->setHealthPercent(static_cast<uint8_t>(percent));
        for (const auto& quad : information(creature, Creature::DrawBars)) {
            EXPECT_GE(quad.dest.left(), 100) << percent;
            EXPECT_LE(quad.dest.right(), 130) << percent;
        }
    }
    creature->setHealthPercent(100);
    for (int direction = 0; direction <= 255; ++direction) {
        creature->setDirection(static_cast<Bsq::Direction>(direction));
        EXPECT_LE(creature->getPatternX(), 3) << direction;
        EXPECT_EQ(body(creature).size(), 5u) << direction;
    }
    for (const uint16_t speed : { 0, 1, 65535 }) {
        creature->setSpeed(speed);
        creature->walk(Position(100, 101, 7), Position(100, 100, 7));
        // The slowest step is kept at 65535 ms.
        m_clock.advance(70000);
        g_dispatcher.poll();
        EXPECT_FALSE(creature->isWalking()) << speed;
    }
}

// The player's own character as far as its light goes.
class OwnCharacter : public Player
{
public:
    bool isLocalPlayer() const override { return true; }
};

TEST_F(CreatureDrawingTest, TheOwnCharacterKeepsALightInTheDark)
{
    static std::vector<std::pair<Point, Light>> lights;
    ThingType::setLightSourceAdder([](LightView&, const Point& point, const Light& light, float) { lights.emplace_back(point, light); });
    // Never read: the adder above takes the light.
    LightView* const view = reinterpret_cast<LightView*>(&lights);
    g_lua.registerClass("OwnCharacter", "Player");
    const auto own = visible<OwnCharacter>("own");
    const auto other = visible("other");
    struct Case
    {
        uint8_t ambient;
        Light own;
        std::vector<Light> added;
    };
    const Case cases[] = {
        // In the dark: at least intensity 2, and a colour of the cube.
        { 40, Light{ 0, 0 }, { Light{ 2, 215 } } },
        { 40, Light{ 5, 230 }, { Light{ 5, 215 } } },
        // In daylight as it is: nothing without a light of its own.
        { 200, Light{ 0, 0 }, {} },
        { 200, Light{ 5, 230 }, { Light{ 5, 230 } } },
    };
    for (const Case& c : cases) {
        m_map.ambient.intensity = c.ambient;
        own->setLight(c.own);
        lights.clear();
        uidrawtest::record([&] { own->drawLight(Point(100, 200), view); });
        ASSERT_EQ(lights.size(), c.added.size()) << int(c.ambient);
        for (size_t i = 0; i < c.added.size(); ++i) {
            EXPECT_EQ(lights[i].first, Point(116, 216));
            EXPECT_EQ(lights[i].second, c.added[i]) << int(c.ambient);
        }
    }
    // Other creatures get no such help.
    m_map.ambient.intensity = 40;
    lights.clear();
    uidrawtest::record([&] { other->drawLight(Point(100, 200), view); });
    EXPECT_TRUE(lights.empty());
    ThingType::setLightSourceAdder(nullptr);
}

TEST_F(CreatureDrawingTest, MarksAndIconsStandBesideTheBar)
{
    Image mark(Size(11, 11), 4);
    writeFile("mark.png", mark.encodePNG());
    Image sheet(Size(40, 20), 4);
    writeFile("icons.png", sheet.encodePNG());
    const auto creature = visible();
    creature->setSkullTexture("/mark");
    creature->setEmblemTexture("/mark");
    // Without a value nothing shows; the bar's left is 100 and its top 98.
    EXPECT_EQ(information(creature, Creature::DrawBars).size(), 1u);
    creature->setSkull(1);
    creature->setEmblem(2);
    auto quads = information(creature, Creature::DrawBars);
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[1].dest, Rect(127, 103, 11, 11));
    EXPECT_EQ(quads[2].dest, Rect(127, 114, 11, 11));

    // The icon list from version 1281: one row of 14 pixels each, clipped from its sheet.
    creature->setSkull(0);
    creature->setEmblem(0);
    creature->setIcons({ { 1, 1, 0 }, { 2, 2, 0 } });
    creature->setIconsTexture("/icons", Rect(10, 0, 9, 9), 0);
    creature->setIconsTexture("/icons", Rect(20, 0, 9, 9), 0);
    EXPECT_EQ(information(creature, Creature::DrawBars).size(), 1u);
    g_gameFeatures.storeClientVersion(1281);
    quads = information(creature, Creature::DrawBars);
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[1].dest, Rect(127, 103, 9, 9));
    EXPECT_EQ(quads[1].src, Rect(10, 0, 9, 9));
    EXPECT_EQ(quads[2].dest, Rect(127, 117, 9, 9));
}
