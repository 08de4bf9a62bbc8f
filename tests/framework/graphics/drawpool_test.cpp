#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include <framework/graphics/drawpool.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/textureatlas.h>

#include "drawpoolfixtures.h"

using drawpooltest::ClockScope;

namespace
{
    const Color colorA(255, 0, 0, 255);
    const Color colorB(0, 0, 255, 255);

    DrawMethod rect(int x, int y, int w = 10, int h = 10, const Rect& src = Rect())
    {
        DrawMethod method;
        method.dest = Rect(x, y, w, h);
        method.src = src;
        return method;
    }

    // Records one frame and publishes it; the objects are then the pool's published list.
    template<typename F>
    const std::vector<DrawObject>& frame(DrawPool& pool, F&& record)
    {
        pool.resetState();
        record();
        pool.publish();
        return pool.getPublishedObjects();
    }

    // What the main thread would do without GL: take the frame, draw nothing.
    void consume(DrawPool& pool) { pool.drawObjects(); }

    int vertices(const DrawObject& object) { return object.coords ? object.coords->getVertexCount() : 0; }
}

TEST(DrawPool, StatesAbaMergeThroughTheGroupingMapOnlyWhereThePoolGroups)
{
    struct Case
    {
        DrawPoolType type;
        size_t objects;
    };
    for (const Case& c : { Case{ DrawPoolType::CREATURE_INFORMATION, 2 }, Case{ DrawPoolType::FOREGROUND_MAP, 2 },
                           Case{ DrawPoolType::FOREGROUND, 3 }, Case{ DrawPoolType::LIGHT, 3 }, Case{ DrawPoolType::MAP, 3 } }) {
        auto pool = DrawPool::create(c.type);
        // Batched, the colours go to the vertices and the three draws are one.
        const auto& batched = frame(*pool, [&] {
            pool->add(colorA, nullptr, rect(0, 0));
            pool->add(colorB, nullptr, rect(20, 0));
            pool->add(colorA, nullptr, rect(40, 0));
        });
        ASSERT_EQ(batched.size(), 1u) << static_cast<int>(c.type);
        const ColorArray& colors = batched[0].coords->getColors();
        ASSERT_EQ(colors.size(), 18u);
        EXPECT_EQ(colors[0], colorA.rgba());
        EXPECT_EQ(colors[6], colorB.rgba());
        EXPECT_EQ(colors[12], colorA.rgba());
        EXPECT_EQ(batched[0].state.color.rgba(), Color::white.rgba()) << "the uniform colour leaves the vertices' alone";
        consume(*pool);

        // The same picture: a frame-buffer pool hands it over only when asked.
        pool->setBatching(false);
        pool->repaint();
        const auto& objects = frame(*pool, [&] {
            pool->add(colorA, nullptr, rect(0, 0));
            pool->add(colorB, nullptr, rect(20, 0));
            pool->add(colorA, nullptr, rect(40, 0));
        });
        ASSERT_EQ(objects.size(), c.objects) << static_cast<int>(c.type);
        EXPECT_EQ(vertices(objects[0]), c.objects == 2 ? 12 : 6);
    }
}

// Names and bars of one texture in many colours: every draw joins the batch
// with its own colour on its own six vertices, and its own texels.
TEST(DrawPool, TexturedDrawsOfManyColoursKeepEachDrawsColourAndTexels)
{
    // Every channel differs from the others' and from zero.
    const Color colorC(40, 200, 90, 128);
    const Color colorD(200, 60, 30, 250);
    struct Draw
    {
        const Color* color;
        bool textured;
    };
    struct Case
    {
        const char* name;
        std::vector<Draw> draws;
    };
    const std::vector<Case> cases = {
        { "a colour for each", { { &colorA, true }, { &colorB, true }, { &colorC, true }, { &colorD, true }, { &colorC, true } } },
        { "one colour, then others", { { &colorD, true }, { &colorD, true }, { &colorC, true }, { &colorD, true } } },
        { "an untextured draw among them", { { &colorA, true }, { &colorB, false }, { &colorC, true }, { &colorD, true } } },
    };
    const auto texture = drawpooltest::texture(64, 64, 7, false, false);
    for (const Case& c : cases) {
        auto pool = DrawPool::create(DrawPoolType::CREATURE_INFORMATION);
        const auto record = [&](const Color& last) {
            pool->resetState();
            for (size_t i = 0; i < c.draws.size(); ++i) {
                const Color& color = i + 1 == c.draws.size() ? last : *c.draws[i].color;
                const int at = static_cast<int>(i);
                if (c.draws[i].textured)
                    pool->add(color, texture, rect(at * 20, 0, 10, 10, Rect(at * 4, 8, 4, 4)));
                else
                    pool->add(color, nullptr, rect(at * 20, 0));
            }
            pool->publish();
            return pool->isFrameReady();
        };
        ASSERT_TRUE(record(*c.draws.back().color)) << c.name;
        const auto& objects = pool->getPublishedObjects();
        ASSERT_EQ(objects.size(), 1u) << c.name;
        const CoordsBuffer& coords = *objects[0].coords;
        ASSERT_EQ(coords.getVertexCount(), static_cast<int>(6 * c.draws.size())) << c.name;
        ASSERT_EQ(coords.getColors().size(), 6 * c.draws.size()) << c.name;
        ASSERT_EQ(coords.getTextureCoords().size(), 12 * c.draws.size()) << c.name;
        for (size_t i = 0; i < c.draws.size(); ++i) {
            const uint32_t* color = coords.getColors().data() + 6 * i;
            for (int v = 0; v < 6; ++v)
                EXPECT_EQ(color[v], c.draws[i].color->rgba())
                    << c.name << ", draw " << i << ", vertex " << v;
            EXPECT_EQ(coords.getVertices()[12 * i], static_cast<float>(20 * i)) << c.name << ", draw " << i;
            if (c.draws[i].textured) {
                EXPECT_EQ(coords.getTextureCoords()[12 * i], static_cast<float>(4 * i)) << c.name << ", draw " << i;
                EXPECT_EQ(coords.getTextureCoords()[12 * i + 11], 12.0f) << c.name << ", draw " << i;
            }
            if (coords.hasTexturing()) {
                EXPECT_EQ(coords.getTexturing()[6 * i + 5], c.draws[i].textured ? 1.0f : 0.0f) << c.name << ", draw " << i;
            }
        }
        const bool mixed = std::any_of(c.draws.begin(), c.draws.end(), [](const Draw& draw) { return !draw.textured; });
        EXPECT_EQ(coords.getTexturing().size(), mixed ? 6 * c.draws.size() : 0u) << c.name;
        consume(*pool);
        EXPECT_FALSE(record(*c.draws.back().color)) << c.name << ": the same frame again is not handed over";
        consume(*pool);
        EXPECT_TRUE(record(colorB.rgba() == c.draws.back().color->rgba() ? colorA : colorB)) << c.name << ": the last draw's colour changed";
        consume(*pool);
    }
}

// The merge rule: what a draw, or a recorded object, brings (the candidate)
// against the batch before it, and the rule's answer.
TEST(DrawPool, TheMergeRuleAnswersForEachCandidateAndLastBatch)
{
    using Join = DrawPool::BatchJoin;
    struct Last
    {
        uint64_t hash;
        uint64_t settings;
        bool batchable;
        bool textured;
        uint32_t rgba;
        bool colours = false;    // its buffer carries vertex colours
        bool texturing = false;  // its buffer carries texturing weights
        bool buffer = true;      // none: an action or a frame-buffer step
    };
    struct Case
    {
        const char* name;
        Last last;
        DrawPool::BatchCandidate draw;  // hash, settings, rgba, batchable, textured, plain
        Join answer;
    };
    const uint32_t a = colorA.rgba(), b = colorB.rgba();
    const std::vector<Case> cases = {
        { "the same draw again", { 1, 10, true, true, a }, { 1, 10, a, true, true, true }, Join::AsIs },
        { "another colour", { 1, 10, true, true, a }, { 1, 10, b, true, true, true }, Join::Mixed },
        { "a batch of vertex colours", { 1, 10, true, true, a, true }, { 1, 10, a, true, true, true }, Join::Mixed },
        { "a batch of texturing weights", { 1, 10, true, true, a, false, true }, { 1, 10, a, true, true, true }, Join::Mixed },
        { "an object of vertex colours", { 1, 10, true, true, a }, { 1, 10, a, true, true, false }, Join::Mixed },
        { "unbatched, the same hash", { 1, 10, false, true, a }, { 1, 10, b, false, true, true }, Join::AsIs },
        { "unbatched, a batch of vertex colours", { 1, 10, false, true, a, true }, { 1, 10, a, false, true, true }, Join::None },
        { "unbatched, an object of vertex colours", { 1, 10, false, true, a }, { 1, 10, a, false, true, false }, Join::None },
        { "unbatched into a batchable batch", { 1, 10, true, true, a }, { 1, 10, a, false, true, true }, Join::None },
        { "batchable into an unbatched batch", { 1, 10, false, true, a }, { 1, 10, a, true, true, true }, Join::None },
        { "no buffer before it", { 1, 10, true, true, a, false, false, false }, { 1, 10, a, true, true, true }, Join::None },
        { "untextured into a textured batch", { 1, 10, true, true, a }, { 2, 10, b, true, false, true }, Join::Mixed },
        { "textured into an untextured batch", { 1, 10, true, false, a }, { 2, 10, a, true, true, true }, Join::Mixed },
        { "another texture", { 1, 10, true, true, a }, { 2, 10, a, true, true, true }, Join::None },
        { "other settings", { 1, 10, true, false, a }, { 2, 11, a, true, true, true }, Join::None },
        { "unbatched, untextured into a textured batch", { 1, 10, false, true, a }, { 2, 10, a, false, false, true }, Join::None },
    };
    const auto texture = drawpooltest::texture(8, 8, 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawObject last;
        last.state.hash = c.last.hash;
        last.state.settingsHash = c.last.settings;
        last.state.batchable = c.last.batchable;
        last.state.color = Color(c.last.rgba);
        if (c.last.textured)
            last.state.texture = texture;
        if (c.last.buffer) {
            last.coords = std::make_shared<CoordsBuffer>();
            last.coords->addRect(Rect(0, 0, 4, 4), Rect(0, 0, 4, 4));
            if (c.last.colours)
                last.coords->fillColors(colorB);
            if (c.last.texturing)
                last.coords->fillTexturing(c.last.textured);
        }
        EXPECT_EQ(static_cast<int>(DrawPool::batchJoin(last, c.draw)), static_cast<int>(c.answer));
    }
}

// A batch with no vertices yet still hands its colour to what joins it.
TEST(DrawPool, ADrawJoiningAnEmptyBatchKeepsItsColour)
{
    auto pool = DrawPool::create(DrawPoolType::LIGHT);
    const auto empty = std::make_shared<CoordsBuffer>();
    const auto& objects = frame(*pool, [&] {
        pool->add(colorA, nullptr, DrawMethod(), empty);
        pool->add(colorB, nullptr, rect(0, 0));
    });
    ASSERT_EQ(objects.size(), 1u);
    ASSERT_EQ(vertices(objects[0]), 6);
    ASSERT_EQ(objects[0].coords->getColors().size(), 6u) << "the draw's vertices carry its colour";
    EXPECT_EQ(objects[0].coords->getColors()[5], colorB.rgba());
    EXPECT_EQ(objects[0].state.color.rgba(), Color::white.rgba());
}

// Quads made for an atlas place that a pool without an atlas records go back
// to the texture's own texels.
// A vertex's colour is a byte a channel: a draw whose colour has a channel
// outside [0, 1] (above 1 it brightens the texel) keeps an object of its own
// drawn by that colour as the uniform, while the others batch as ever.
TEST(DrawPool, ColoursOutsideTheBytesRangeKeepTheirOwnObjectWhileOthersBatch)
{
    const Color bright(1.5f, 1.0f, 1.0f, 1.0f);
    // The bytes rgba() makes of `bright`, truncated and wrapped.
    const Color brightsBytes(126, 255, 255, 255);
    const Color negative(0.5f, -0.25f, 0.5f, 1.0f);
    ASSERT_EQ(bright.rgba(), brightsBytes.rgba());
    struct Object
    {
        int vertices;
        bool colours;
        Color color;
    };
    struct Case
    {
        const char* name;
        std::vector<Color> draws;
        std::vector<Object> objects;
        DrawPoolType type = DrawPoolType::MAP;
    };
    const std::vector<Case> cases = {
        { "colours in range", { colorA, colorB, colorA }, { { 18, true, Color::white } } },
        { "a bright one among them", { colorA, bright, colorB }, { { 6, false, colorA }, { 6, false, bright }, { 6, false, colorB } } },
        { "two bright ones in a row", { bright, bright, colorA, colorB }, { { 12, false, bright }, { 12, true, Color::white } } },
        { "a bright one, then its bytes", { bright, brightsBytes }, { { 6, false, bright }, { 6, false, brightsBytes } } },
        { "a negative one after a batch", { colorA, colorB, negative, colorA },
          { { 12, true, Color::white }, { 6, false, negative }, { 6, false, colorA } } },
        // A pool that groups its draws gathers the others past it, and the bright ones apart.
        { "bright ones in a pool that groups", { colorA, bright, colorB, bright },
          { { 12, true, Color::white }, { 12, false, bright } }, DrawPoolType::CREATURE_INFORMATION },
    };
    const auto texture = drawpooltest::texture(64, 64, 7, false, false);
    enum class Way { Untextured, Textured, TexturedRect };
    for (const Way way : { Way::Untextured, Way::Textured, Way::TexturedRect }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", way " + std::to_string(static_cast<int>(way)));
            auto pool = DrawPool::create(c.type);
            const auto& objects = frame(*pool, [&] {
                for (size_t i = 0; i < c.draws.size(); ++i) {
                    const int at = static_cast<int>(i) * 20;
                    if (way == Way::Untextured)
                        pool->add(c.draws[i], nullptr, rect(at, 0));
                    else if (way == Way::Textured)
                        pool->add(c.draws[i], texture, rect(at, 0, 10, 10, Rect(at / 5, 0, 4, 4)));
                    else
                        pool->addTexturedRect(Rect(at, 0, 10, 10), texture, Rect(at / 5, 0, 4, 4), c.draws[i]);
                }
            });
            ASSERT_EQ(objects.size(), c.objects.size());
            for (size_t i = 0; i < objects.size(); ++i) {
                const Object& expected = c.objects[i];
                EXPECT_EQ(vertices(objects[i]), expected.vertices) << "object " << i;
                EXPECT_EQ(objects[i].coords->hasColors(), expected.colours) << "object " << i;
                EXPECT_TRUE(objects[i].state.color == expected.color) << "object " << i << ": " << objects[i].state.color;
            }
            consume(*pool);
        }
    }
}

TEST(DrawPool, CoordsMadeForAnAtlasPlaceAreMovedBackWhenDrawnFromTheTexture)
{
    auto pool = DrawPool::create(DrawPoolType::LIGHT);
    const auto texture = drawpooltest::texture(32, 32, 7);
    auto coords = std::make_shared<CoordsBuffer>();
    coords->addRect(Rect(0, 0, 8, 8), Rect(40, 50, 8, 8));
    AtlasPlacement madeFor;
    madeFor.serial = 9;
    madeFor.offset = Point(40, 50);
    madeFor.size = Size(32, 32);
    const auto& objects = frame(*pool, [&] {
        pool->add(Color::white, texture, DrawMethod(), coords, madeFor);
        pool->add(Color::white, texture, DrawMethod(), coords);
    });
    ASSERT_EQ(objects.size(), 1u) << "both drawn from the texture: one batch";
    const VertexArray& drawn = objects[0].coords->getTextureCoords();
    ASSERT_EQ(drawn.size(), 24u);
    EXPECT_EQ(drawn[0], 0.0f);
    EXPECT_EQ(drawn[1], 0.0f);
    EXPECT_EQ(drawn[11], 8.0f);
    EXPECT_EQ(drawn[12], 40.0f) << "an own-texel buffer is drawn as it is";
    EXPECT_EQ(coords->getTextureCoords()[0], 40.0f) << "the caller's buffer is left alone";
}

TEST(DrawPool, ConsecutiveDrawsOfOneTextureAndStateShareOneBuffer)
{
    auto pool = DrawPool::create(DrawPoolType::LIGHT);
    const auto texture = drawpooltest::texture(32, 32, 7, false, false);
    const auto record = [&] {
        pool->add(Color::white, texture, rect(0, 0, 32, 32, Rect(0, 0, 32, 32)));
        pool->add(Color::white, texture, rect(32, 0, 32, 32, Rect(0, 0, 32, 32)));
        pool->add(Color::white, nullptr, rect(64, 0));
        pool->add(Color::white, texture, rect(96, 0, 32, 32, Rect(0, 0, 32, 32)));
    };
    // Batched, the untextured draw joins with a texturing weight of 0 for its vertices.
    const auto& batched = frame(*pool, record);
    ASSERT_EQ(batched.size(), 1u);
    EXPECT_EQ(batched[0].state.texture, texture);
    const VertexArray& weights = batched[0].coords->getTexturing();
    ASSERT_EQ(weights.size(), 24u);
    EXPECT_EQ(weights[11], 1.0f);
    EXPECT_EQ(weights[12], 0.0f);
    EXPECT_EQ(weights[17], 0.0f);
    EXPECT_EQ(weights[18], 1.0f);
    EXPECT_EQ(batched[0].coords->getTextureCoords().size(), 48u) << "the untextured vertices get coordinates they do not use";
    consume(*pool);

    // Unbatched, the same state without the texture is never in the textured buffer.
    pool->setBatching(false);
    const auto& objects = frame(*pool, record);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(vertices(objects[0]), 12);
    EXPECT_TRUE(objects[0].coords->isTextured());
    EXPECT_EQ(objects[0].state.texture, texture);
    EXPECT_FALSE(objects[1].coords->isTextured());
}

// The merge hash is kept from one draw to the next: every change in between,
// whichever path makes it, must still split the buffer, and none must not.
TEST(DrawPool, AnyChangeOfStateTextureOrColourBetweenTwoDrawsSplitsTheirBuffer)
{
    const auto first = drawpooltest::texture(8, 8, 4, false, false);
    const auto second = drawpooltest::texture(8, 8, 5, false, false);
    struct Case
    {
        const char* name;
        std::function<void(DrawPool&)> change;
        TexturePtr texture;
        Color color;
        size_t objects;
    };
    const std::vector<Case> cases = {
        { "nothing", [](DrawPool&) {}, first, colorA, 1 },
        { "same values set again", [](DrawPool& p) { p.setOpacity(1.0f); p.setClipRect(Rect()); }, first, colorA, 1 },
        { "opacity", [](DrawPool& p) { p.setOpacity(0.5f); }, first, colorA, 2 },
        { "composition", [](DrawPool& p) { p.setCompositionMode(2); }, first, colorA, 2 },
        { "blend equation", [](DrawPool& p) { p.setBlendEquation(0x800A); }, first, colorA, 2 },
        { "clip", [](DrawPool& p) { p.setClipRect(Rect(0, 0, 40, 40)); }, first, colorA, 2 },
        { "translation", [](DrawPool& p) { p.translate(3, 0); }, first, colorA, 2 },
        { "state pushed", [](DrawPool& p) { p.nextState(); p.setOpacity(0.5f); }, first, colorA, 2 },
        { "texture", [](DrawPool&) {}, second, colorA, 2 },
        { "colour", [](DrawPool&) {}, first, colorB, 1 },
        { "colour unbatched", [](DrawPool& p) { p.setBatching(false); }, first, colorB, 2 },
        { "no shader reset to none", [](DrawPool& p) { p.setShaderProgram(nullptr); }, first, colorA, 1 },
    };
    for (const Case& c : cases) {
        auto pool = DrawPool::create(DrawPoolType::LIGHT);
        const auto& objects = frame(*pool, [&] {
            pool->add(colorA, first, rect(0, 0, 8, 8, Rect(0, 0, 8, 8)));
            c.change(*pool);
            pool->add(c.color, c.texture, rect(8, 0, 8, 8, Rect(0, 0, 8, 8)));
        });
        EXPECT_EQ(objects.size(), c.objects) << c.name;
    }

    // An unbatched white draw hashes as a batched one of any colour (the
    // colour is in an unbatched hash only when it is not white), but draws
    // with its object's one colour: a draw of the other batching never joins it.
    for (const bool batchedFirst : { false, true }) {
        auto pool = DrawPool::create(DrawPoolType::LIGHT);
        const auto& objects = frame(*pool, [&] {
            pool->setBatching(batchedFirst);
            pool->add(Color::white, first, rect(0, 0, 8, 8, Rect(0, 0, 8, 8)));
            pool->setBatching(!batchedFirst);
            pool->add(colorB, first, rect(8, 0, 8, 8, Rect(0, 0, 8, 8)));
        });
        ASSERT_EQ(objects.size(), 2u) << "batched first " << batchedFirst;
        EXPECT_EQ(objects[1].state.color.rgba(), colorB.rgba()) << "batched first " << batchedFirst;
    }

    // A one-shot opacity ends after its draw, which restores the state behind
    // the cached hash's back: the draw after it must not join it.
    auto pool = DrawPool::create(DrawPoolType::LIGHT);
    const auto& objects = frame(*pool, [&] {
        pool->add(colorA, first, rect(0, 0, 8, 8, Rect(0, 0, 8, 8)));
        pool->setOpacity(0.5f, true);
        pool->add(colorA, first, rect(8, 0, 8, 8, Rect(0, 0, 8, 8)));
        pool->add(colorA, first, rect(16, 0, 8, 8, Rect(0, 0, 8, 8)));
    });
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[1].state.opacity, 0.5f);
    EXPECT_EQ(objects[2].state.opacity, 1.0f);

    // Two textures drawn in turn, each into a draw order of its own (a thing
    // and its attached effect), keep both hashes; a change of state between
    // two turns forgets both.
    auto turns = DrawPool::create(DrawPoolType::LIGHT);
    const auto& inTurn = frame(*turns, [&] {
        for (int x = 0; x <= 32; x += 16) {
            if (x == 32)
                turns->setOpacity(0.5f);
            turns->setDrawOrder(DrawOrder::THIRD);
            turns->add(colorA, second, rect(x, 8, 8, 8, Rect(0, 0, 8, 8)));
            turns->setDrawOrder(DrawOrder::FIRST);
            turns->add(colorA, first, rect(x, 0, 8, 8, Rect(0, 0, 8, 8)));
        }
    });
    ASSERT_EQ(inTurn.size(), 4u);
    EXPECT_EQ(inTurn[0].state.texture, first);
    EXPECT_EQ(vertices(inTurn[0]), 12) << "the first texture's two turns share a buffer";
    EXPECT_EQ(inTurn[1].state.opacity, 0.5f);
    EXPECT_EQ(vertices(inTurn[1]), 6);
    EXPECT_EQ(vertices(inTurn[2]), 12);
    EXPECT_EQ(inTurn[3].state.opacity, 0.5f);
}

TEST(DrawPool, TexturedDrawWithoutSourceOrCoordinatesRecordsNothingButEndsTheOneShotState)
{
    auto pool = DrawPool::create(DrawPoolType::LIGHT);
    const auto texture = drawpooltest::texture(8, 8, 3);
    const auto& objects = frame(*pool, [&] {
        pool->setOpacity(0.5f, true);
        pool->add(Color::white, texture, rect(0, 0));
        pool->add(Color::white, texture, DrawMethod(), std::make_shared<CoordsBuffer>());
        EXPECT_EQ(pool->getOpacity(), 1.0f);
    });
    EXPECT_TRUE(objects.empty());
}

TEST(DrawPool, FrameBufferPoolDropsOnlyAnExactRepeat)
{
    auto pool = DrawPool::create(DrawPoolType::FOREGROUND);
    auto coords = std::make_shared<CoordsBuffer>();
    coords->addRect(Rect(0, 0, 4, 4));
    const auto& objects = frame(*pool, [&] {
        pool->add(colorA, nullptr, rect(0, 0));
        pool->add(colorA, nullptr, rect(0, 0));
        // Same corner, other size: a different draw.
        pool->add(colorA, nullptr, rect(0, 0, 20, 10));
        pool->add(colorA, nullptr, rect(0, 0, 20, 10));
        // Prepared buffers are never dropped.
        pool->add(colorA, nullptr, DrawMethod(), coords);
        pool->add(colorA, nullptr, DrawMethod(), coords);
    });
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(vertices(objects[0]), 6 * 4);
}

TEST(DrawPool, ClipRectsDifferingOnlyInSizeKeepTheirDrawsApart)
{
    auto pool = DrawPool::create(DrawPoolType::LIGHT);
    const auto& objects = frame(*pool, [&] {
        pool->setClipRect(Rect(0, 0, 50, 50));
        pool->add(colorA, nullptr, rect(0, 0));
        pool->setClipRect(Rect(0, 0, 80, 50));
        pool->add(colorA, nullptr, rect(20, 0));
    });
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0].state.clipRect, Rect(0, 0, 50, 50));
    EXPECT_EQ(objects[1].state.clipRect, Rect(0, 0, 80, 50));
}

TEST(DrawPool, DrawOrdersAreDrawnInOrderAndJoinAtTheirSeam)
{
    auto pool = DrawPool::create(DrawPoolType::LIGHT);
    pool->setBatching(false);
    const auto& objects = frame(*pool, [&] {
        pool->setDrawOrder(DrawOrder::SECOND);
        pool->add(colorA, nullptr, rect(0, 0));
        pool->add(colorB, nullptr, rect(10, 0));
        pool->setDrawOrder(DrawOrder::FIRST);
        pool->add(colorB, nullptr, rect(20, 0));
        pool->add(colorA, nullptr, rect(30, 0));
    });
    // Order 0 (B, A) then order 1 (A, B): the two A objects meet and become one.
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0].state.color.rgba(), colorB.rgba());
    EXPECT_EQ(objects[1].state.color.rgba(), colorA.rgba());
    EXPECT_EQ(vertices(objects[1]), 12);
    EXPECT_EQ(objects[2].state.color.rgba(), colorB.rgba());
}

TEST(DrawPool, FlushedDrawsComeBeforeLaterOnesWhateverTheirOrder)
{
    auto pool = DrawPool::create(DrawPoolType::LIGHT);
    const auto& objects = frame(*pool, [&] {
        pool->setDrawOrder(DrawOrder::FIFTH);
        pool->add(colorA, nullptr, rect(0, 0));
        pool->flush();
        pool->setDrawOrder(DrawOrder::FIRST);
        pool->add(colorB, nullptr, rect(10, 0));
    });
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0].state.color.rgba(), colorA.rgba());
}

TEST(DrawPool, ForegroundPublishesOnChangeOrOnRepaint)
{
    const ClockScope clock;
    auto pool = DrawPool::create(DrawPoolType::FOREGROUND);
    const auto record = [&](int width) {
        pool->resetState();
        pool->add(colorA, nullptr, rect(0, 0, width, 10));
        pool->publish();
        const bool published = pool->isFrameReady();
        consume(*pool);
        return published;
    };
    EXPECT_TRUE(record(10)) << "first frame";
    EXPECT_FALSE(pool->canRepaint()) << "within the 100 ms delay";
    ClockScope::advance(50);
    EXPECT_FALSE(record(10)) << "unchanged within the delay: discarded";
    EXPECT_TRUE(record(11)) << "a size-only change repaints";
    ClockScope::advance(100);
    EXPECT_TRUE(pool->canRepaint());
    EXPECT_FALSE(record(11)) << "unchanged after the delay: still not drawn again";
    ClockScope::advance(10);
    pool->repaint();
    EXPECT_TRUE(pool->canRepaint());
    EXPECT_TRUE(record(11)) << "after repaint even unchanged";
    ClockScope::advance(10);
    EXPECT_FALSE(record(11)) << "the repaint is spent";

    // A prepared buffer (a text) counts by its content.
    const auto text = std::make_shared<CoordsBuffer>();
    const auto recordText = [&](int x) {
        pool->resetState();
        text->clear();
        text->addRect(Rect(x, 0, 4, 4));
        pool->add(colorA, nullptr, DrawMethod(), text);
        pool->publish();
        const bool published = pool->isFrameReady();
        consume(*pool);
        return published;
    };
    EXPECT_TRUE(recordText(0));
    EXPECT_FALSE(recordText(0));
    EXPECT_TRUE(recordText(5)) << "the same buffer with other quads";

    // The same quads recorded moved (a text that rises) count by where they are drawn.
    const auto recordMoved = [&](const Point& offset) {
        pool->resetState();
        DrawMethod method;
        method.coordsOffset = offset;
        pool->add(colorA, nullptr, method, text);
        pool->publish();
        const bool published = pool->isFrameReady();
        consume(*pool);
        return published;
    };
    EXPECT_TRUE(recordMoved(Point(0, -3)));
    EXPECT_FALSE(recordMoved(Point(0, -3)));
    EXPECT_TRUE(recordMoved(Point(0, -4))) << "moved one pixel more";
    EXPECT_TRUE(recordMoved(Point(1, -4)));
}

TEST(DrawPool, TheMapsScreenPoolsHandOverAFrameOnlyWhenItChanged)
{
    const auto text = std::make_shared<CoordsBuffer>();
    text->addRect(Rect(0, 0, 4, 4));
    struct Step
    {
        const char* what;
        std::function<void(DrawPool&)> record;
        bool published;
    };
    const auto bar = [](const Color& color) { return [color](DrawPool& pool) { pool.add(color, nullptr, rect(0, 0)); }; };
    const auto twice = [](DrawPool& pool) {
        pool.add(colorA, nullptr, rect(0, 0));
        pool.add(colorA, nullptr, rect(0, 0));
    };
    const Step steps[] = {
        { "the first frame", bar(colorA), true },
        { "the same frame", bar(colorA), false },
        // Drawn on the screen, a second copy blends again: another picture.
        { "the same draw twice", twice, true },
        { "twice again", twice, false },
        { "another colour", bar(colorB), true },
        { "a text", [&](DrawPool& pool) { pool.add(colorA, nullptr, DrawMethod(), text); }, true },
        { "the text again", [&](DrawPool& pool) { pool.add(colorA, nullptr, DrawMethod(), text); }, false },
        { "nothing", [](DrawPool&) {}, true },
        { "nothing again", [](DrawPool&) {}, false },
        // What an action draws is not known: its frame always goes.
        { "an action", [](DrawPool& pool) { pool.addAction([] {}); }, true },
        { "the action again", [](DrawPool& pool) { pool.addAction([] {}); }, true },
    };
    for (const DrawPoolType type : { DrawPoolType::CREATURE_INFORMATION, DrawPoolType::FOREGROUND_MAP }) {
        auto pool = DrawPool::create(type);
        for (const Step& step : steps) {
            pool->resetState();
            step.record(*pool);
            pool->publish();
            EXPECT_EQ(pool->isFrameReady(), step.published) << step.what << " in pool " << static_cast<int>(type);
            consume(*pool);
        }
    }
    // The light pool hands over every frame it prepares.
    auto light = DrawPool::create(DrawPoolType::LIGHT);
    for (int i = 0; i < 2; ++i) {
        frame(*light, [&] { light->add(colorA, nullptr, rect(0, 0)); });
        EXPECT_TRUE(light->isFrameReady());
        consume(*light);
    }
}

TEST(DrawPool, APreparedBufferIsRecordedMovedByItsOffsetAndLeftAsItIs)
{
    auto pool = DrawPool::create(DrawPoolType::LIGHT);
    const auto texture = drawpooltest::texture(32, 32, 7);
    auto coords = std::make_shared<CoordsBuffer>();
    coords->addRect(Rect(2, 3, 8, 8), Rect(4, 5, 8, 8));
    const VertexArray made = coords->getVertices();
    DrawMethod moved;
    moved.coordsOffset = Point(-7, 20);
    const auto& objects = frame(*pool, [&] {
        pool->add(Color::white, texture, DrawMethod(), coords);
        pool->add(Color::white, texture, moved, coords);
    });
    ASSERT_EQ(objects.size(), 1u);
    const VertexArray& vertices = objects[0].coords->getVertices();
    const VertexArray& texels = objects[0].coords->getTextureCoords();
    ASSERT_EQ(vertices.size(), 24u);
    ASSERT_EQ(texels.size(), 24u);
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(vertices[i], made[i]) << i;
        EXPECT_EQ(vertices[12 + i], made[i] + (i % 2 == 0 ? -7.0f : 20.0f)) << i;
        EXPECT_EQ(texels[12 + i], texels[i]) << "texels stay: " << i;
    }
    EXPECT_TRUE(coords->getVertices() == made) << "the caller's buffer is left alone";
    consume(*pool);
}

TEST(DrawPool, AWaitingFrameBlocksPreparationUntilTheMainThreadTakesIt)
{
    auto pool = DrawPool::create(DrawPoolType::LIGHT);
    EXPECT_TRUE(pool->canRepaint());
    frame(*pool, [&] { pool->add(colorA, nullptr, rect(0, 0)); });
    EXPECT_FALSE(pool->canRepaint());
    consume(*pool);
    EXPECT_TRUE(pool->canRepaint());
    pool->setEnabled(false);
    EXPECT_FALSE(pool->canRepaint());
}

TEST(DrawPool, StacksRefuseOverrunsAndEmptyPops)
{
    auto pool = DrawPool::create(DrawPoolType::FOREGROUND);
    pool->resetState();
    for (size_t i = 1; i < DrawPool::MaxStates; ++i)
        ASSERT_TRUE(pool->nextState());
    EXPECT_FALSE(pool->nextState());
    EXPECT_EQ(pool->getStateDepth(), DrawPool::MaxStates - 1);
    for (size_t i = 1; i < DrawPool::MaxStates; ++i)
        ASSERT_TRUE(pool->backState());
    EXPECT_FALSE(pool->backState());
    EXPECT_EQ(pool->getStateDepth(), 0u);

    pool->translate(5, 0);
    const Matrix3 moved = pool->getCurrentState().transformMatrix;
    pool->popTransformMatrix();
    EXPECT_EQ(pool->getCurrentState().transformMatrix, moved) << "an empty pop changes nothing";
    for (size_t i = 0; i < DrawPool::MaxTransforms + 3; ++i)
        pool->pushTransformMatrix();
    EXPECT_EQ(pool->getTransformDepth(), DrawPool::MaxTransforms);

    // Frame buffers bound past the state stack are refused, and their releases with them.
    pool->resetState();
    for (size_t i = 0; i < DrawPool::MaxStates + 2; ++i)
        pool->bindFrameBuffer(Size(8, 8));
    for (size_t i = 0; i < DrawPool::MaxStates + 3; ++i)
        pool->releaseFrameBuffer(Rect(0, 0, 8, 8));
    EXPECT_EQ(pool->getStateDepth(), 0u);
}

TEST(DrawPool, TransformsComposeLeftToRight)
{
    auto pool = DrawPool::create(DrawPoolType::LIGHT);
    pool->resetState();
    pool->pushTransformMatrix();
    pool->rotate(10, 20, 3.14159265f / 2);
    const PointF p = pool->getCurrentState().transformMatrix.transform(PointF(11, 20));
    EXPECT_NEAR(p.x, 10.0f, 1e-4f);
    EXPECT_NEAR(p.y, 21.0f, 1e-4f);
    pool->popTransformMatrix();
    EXPECT_TRUE(pool->getCurrentState().transformMatrix.isIdentity());
    pool->setScaleFactor(2.0f);
    EXPECT_EQ(pool->getCurrentState().transformMatrix.transform(PointF(3, 4)).x, 6.0f);
}

TEST(DrawPool, OneShotOpacityAffectsExactlyTheNextDraw)
{
    auto pool = DrawPool::create(DrawPoolType::LIGHT);
    const auto& objects = frame(*pool, [&] {
        pool->setOpacity(0.8f);
        pool->setOpacity(0.5f, true);
        pool->setOpacity(0.25f, true);
        pool->add(colorA, nullptr, rect(0, 0));
        pool->add(colorA, nullptr, rect(10, 0));
    });
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0].state.opacity, 0.25f);
    EXPECT_EQ(objects[1].state.opacity, 0.8f) << "the value before the first one-shot comes back";
}

TEST(DrawPool, CoordinatesBuffersComeBackOnceTheMainThreadIsDoneWithThem)
{
    auto pool = DrawPool::create(DrawPoolType::LIGHT);
    const CoordsBuffer* first = frame(*pool, [&] { pool->add(colorA, nullptr, rect(0, 0)); })[0].coords.get();
    consume(*pool);
    frame(*pool, [&] { pool->add(colorB, nullptr, rect(0, 0)); });
    consume(*pool);
    // This publish drops the first frame's list, which the main thread has let go.
    frame(*pool, [&] { pool->add(colorB, nullptr, rect(0, 0)); });
    const CoordsBufferPtr reused = pool->getCoordsBuffer();
    EXPECT_EQ(reused.get(), first);
    EXPECT_EQ(reused->getVertexCount(), 0);
}

// A buffer that once held a big batch gives that room back when it is
// handed out again: kept, every buffer of the pool would grow to the biggest
// batch any of them ever held, a little more with each frame.
TEST(DrawPool, AReusedBufferDoesNotKeepTheRoomOfABigBatch)
{
    auto pool = DrawPool::create(DrawPoolType::LIGHT);
    const auto& big = frame(*pool, [&] {
        for (int i = 0; i < 1000; ++i)
            pool->add(colorA, nullptr, rect(i, 0));
    });
    ASSERT_EQ(big.size(), 1u);
    const CoordsBuffer* bigBuffer = big[0].coords.get();
    ASSERT_GE(bigBuffer->getVertices().capacity(), 1000u * 12);
    consume(*pool);
    bool reused = false;
    for (int i = 0; i < 6; ++i) {
        const auto& objects = frame(*pool, [&] { pool->add(colorB, nullptr, rect(0, 0)); });
        ASSERT_EQ(objects.size(), 1u);
        reused = reused || objects[0].coords.get() == bigBuffer;
        EXPECT_LT(objects[0].coords->getVertices().capacity(), 1000u * 12) << "frame " << i;
        consume(*pool);
    }
    EXPECT_TRUE(reused) << "the big batch's buffer was never handed out again";
}

// After one frame of many objects the pool keeps few buffers: the frames
// after it hand their one batch a buffer among few, which each grow once,
// where taking turns through every kept buffer grew a new one each frame.
TEST(DrawPool, AFrameOfManyObjectsLeavesFewBuffersToTakeTurns)
{
    auto pool = DrawPool::create(DrawPoolType::LIGHT);
    frame(*pool, [&] {
        for (int i = 0; i < 300; ++i) {
            pool->setOpacity(i % 2 ? 0.5f : 1.0f, true);
            pool->add(colorA, nullptr, rect(i, 0));
        }
    });
    consume(*pool);
    std::set<const CoordsBuffer*> used;
    for (int i = 0; i < 100; ++i) {
        const auto& objects = frame(*pool, [&] {
            for (int q = 0; q < 50; ++q)
                pool->add(colorA, nullptr, rect(q, 0));
        });
        ASSERT_EQ(objects.size(), 1u);
        if (i >= 80)
            used.insert(objects[0].coords.get());
        consume(*pool);
    }
    EXPECT_LE(used.size(), 12u);
}

// Right after a frame of many objects, the frames of one batch take turns
// among the three buffers in flight, each of which grows to the batch once,
// and the many objects' buffers are let go: taking the kept buffers in turn,
// each frame grew another of them to the batch until they were trimmed.
TEST(DrawPool, TheFramesAfterOneOfManyObjectsTakeTurnsAmongThreeBuffers)
{
    auto pool = DrawPool::create(DrawPoolType::LIGHT);
    std::vector<std::weak_ptr<CoordsBuffer>> many;
    for (const DrawObject& object : frame(*pool, [&] {
             for (int i = 0; i < 300; ++i) {
                 pool->setOpacity(i % 2 ? 0.5f : 1.0f, true);
                 pool->add(colorA, nullptr, rect(i, 0));
             }
         }))
        many.push_back(object.coords);
    ASSERT_EQ(many.size(), 300u);
    consume(*pool);
    std::set<const CoordsBuffer*> used;
    for (int i = 0; i < 30; ++i) {
        const auto& objects = frame(*pool, [&] {
            for (int q = 0; q < 50; ++q)
                pool->add(colorA, nullptr, rect(q, 0));
        });
        ASSERT_EQ(objects.size(), 1u);
        used.insert(objects[0].coords.get());
        consume(*pool);
    }
    EXPECT_LE(used.size(), 4u);
    const auto kept = std::count_if(many.begin(), many.end(), [](const std::weak_ptr<CoordsBuffer>& buffer) { return !buffer.expired(); });
    EXPECT_LE(kept, 12);
}

class DrawPoolManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { g_atlas.init(0); }
    void TearDown() override { g_atlas.terminate(); }

    static size_t recorded(const std::function<void()>& record)
    {
        g_atlas.preDraw(DrawPoolType::LIGHT, record);
        const size_t count = g_atlas.get(DrawPoolType::LIGHT)->getPublishedObjects().size();
        g_atlas.get(DrawPoolType::LIGHT)->drawObjects();
        return count;
    }
};

TEST_F(DrawPoolManagerTest, PrimitivesSkipDegenerateGeometry)
{
    const auto texture = drawpooltest::texture(8, 8, 5, false, false);
    struct Case
    {
        const char* what;
        std::function<void()> record;
        size_t objects;
    };
    const Case cases[] = {
        { "triangle", [] { g_atlas.addFilledTriangle(Point(0, 0), Point(10, 0), Point(0, 10)); }, 1 },
        { "triangle with two equal points", [] { g_atlas.addFilledTriangle(Point(0, 0), Point(10, 0), Point(0, 0)); }, 0 },
        { "bounding rect", [] { g_atlas.addBoundingRect(Rect(0, 0, 10, 10), Color::white, 1); }, 1 },
        { "bounding rect of width 0", [] { g_atlas.addBoundingRect(Rect(0, 0, 10, 10), Color::white, 0); }, 0 },
        { "filled rect", [] { g_atlas.addFilledRect(Rect(0, 0, 1, 1)); }, 1 },
        { "invalid filled rect", [] { g_atlas.addFilledRect(Rect()); }, 0 },
        { "textured rect", [&] { g_atlas.addTexturedRect(Rect(0, 0, 8, 8), texture); }, 1 },
        { "textured rect without source", [&] { g_atlas.addTexturedRect(Rect(0, 0, 8, 8), texture, Rect()); }, 0 },
        { "textured rect without texture", [] { g_atlas.addTexturedRect(Rect(0, 0, 8, 8), nullptr, Rect(0, 0, 8, 8)); }, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(recorded(c.record), c.objects) << c.what;
}

TEST_F(DrawPoolManagerTest, RecordingNeedsASelectedPoolAndPreDrawLeavesNone)
{
    g_atlas.addFilledRect(Rect(0, 0, 10, 10));
    EXPECT_FALSE(DrawPoolManager::isValid());
    DrawPoolType during = DrawPoolType::LAST;
    g_atlas.preDraw(DrawPoolType::FOREGROUND_MAP, [&] {
        during = DrawPoolManager::getCurrentType();
        g_atlas.addFilledRect(Rect(0, 0, 10, 10));
    });
    EXPECT_EQ(during, DrawPoolType::FOREGROUND_MAP);
    EXPECT_FALSE(DrawPoolManager::isValid());
    EXPECT_TRUE(g_atlas.hasPendingFrame(DrawPoolType::FOREGROUND_MAP));
    EXPECT_FALSE(g_atlas.hasPendingFrame(DrawPoolType::LIGHT));
}

TEST_F(DrawPoolManagerTest, ForegroundFrameBufferPoolGetsItsPictureAction)
{
    g_atlas.preDraw(DrawPoolType::FOREGROUND, [] { g_atlas.addFilledRect(Rect(0, 0, 10, 10)); });
    const auto& objects = g_atlas.get(DrawPoolType::FOREGROUND)->getPublishedObjects();
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_TRUE(objects[1].action != nullptr);
}

TEST_F(DrawPoolManagerTest, StatsNameBothAtlasesOrDisabled)
{
    // No device: the map atlas falls back to an unknown maximum and is left out.
    EXPECT_EQ(g_atlas.getStats(), "map=disabled | fg=size=2048x2048 cached=0 | nearest:layers=1 textures=0 free=1 inactive=0"
                                  " | linear:layers=1 textures=0 free=1 inactive=0");
}

TEST_F(DrawPoolManagerTest, APackedTextureWhoseSmoothingChangesIsPlacedAgainInTheOtherFilterGroup)
{
    const TextureAtlasPtr& atlas = g_atlas.get(DrawPoolType::FOREGROUND)->getAtlas();
    ASSERT_TRUE(atlas);
    const auto texture = drawpooltest::texture(16, 16, 7);
    atlas->addTexture(texture);
    ASSERT_NE(atlas->findRegion(*texture), nullptr);

    // Its nearest place would filter it wrongly: the place is freed for another 16x16.
    texture->setSmooth(true);
    EXPECT_EQ(atlas->findRegion(*texture), nullptr);
    EXPECT_EQ(atlas->getStats(), "size=2048x2048 cached=0 | nearest:layers=1 textures=0 free=3 inactive=1 | linear:layers=1 textures=0 free=1 inactive=0");

    atlas->addTexture(texture);
    const TextureRegion* region = atlas->findRegion(*texture);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->filterGroup, 1);

    // Setting the same value again reports nothing.
    texture->setSmooth(true);
    EXPECT_EQ(atlas->findRegion(*texture), region);
}

// The map draws the same into its frame buffer when only its widget is
// resized: the picture's new place alone is a new frame.
TEST(DrawPool, AFrameBufferPoolPublishesWhenOnlyItsPicturePlacementChanges)
{
    const ClockScope clock;
    auto pool = DrawPool::create(DrawPoolType::MAP);
    const Rect src(0, 0, 480, 352);
    const auto record = [&](const Rect& dest) {
        pool->resetState();
        pool->add(colorA, nullptr, rect(0, 0, 32, 32));
        pool->addPictureStep(dest, src, Color::black);
        pool->publish();
        const bool published = pool->isFrameReady();
        consume(*pool);
        return published;
    };
    EXPECT_TRUE(record(Rect(0, 30, 480, 352))) << "first frame";
    EXPECT_FALSE(record(Rect(0, 30, 480, 352))) << "nothing changed";
    EXPECT_TRUE(record(Rect(0, 30, 270, 198))) << "a smaller window";
    EXPECT_TRUE(record(Rect(0, 60, 270, 198))) << "moved";
    EXPECT_FALSE(record(Rect(0, 60, 270, 198)));
}
