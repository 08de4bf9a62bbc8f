#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "graphicsfixture.h"

#include <framework/graphics/bitmapfont.h>
#include <framework/graphics/cachedtext.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/framebuffer.h>
#include <framework/graphics/painter.h>
#include <framework/graphics/textureatlas.h>
#include <framework/stdext/stats.h>

namespace
{
    std::array<int, 4> pixel(int x, int y)
    {
        std::array<uint8_t, 4> rgba{};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return { rgba[0], rgba[1], rgba[2], rgba[3] };
    }

    // The 64 × 64 screen the pool tests draw on, bottom row first.
    std::vector<uint8_t> screenPixels()
    {
        std::vector<uint8_t> pixels(64 * 64 * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    constexpr std::array<int, 4> red{ 255, 0, 0, 255 };
    constexpr std::array<int, 4> green{ 0, 255, 0, 255 };
    constexpr std::array<int, 4> blue{ 0, 0, 255, 255 };

    ImagePtr solidImage(const Size& size, const std::array<int, 4>& color)
    {
        std::vector<uint8_t> pixels(size_t(size.width()) * size_t(size.height()) * 4);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<uint8_t>(color[i % 4]);
        return std::make_shared<Image>(size, 4, pixels.data());
    }

    TexturePtr solidTexture(const Size& size, const std::array<int, 4>& color)
    {
        auto texture = std::make_shared<Texture>(solidImage(size, color));
        texture->allowAtlas();
        return texture;
    }

    // Hands `texture`'s region in `atlas` to a red texture of its size, made
    // for it (kept by the caller, so that its region stays taken), and
    // places `texture` again, elsewhere.
    TexturePtr placeElsewhere(TextureAtlas& atlas, const TexturePtr& texture)
    {
        const TexturePtr red = solidTexture(texture->getSize(), { 255, 0, 0, 255 });
        {
            const gfxtest::DriverAllocations driver;
            red->create();
        }
        atlas.addTexture(red);
        atlas.addTexture(texture);
        const gfxtest::DriverAllocations driver;
        atlas.flush();
        return red;
    }

    // The map's hole through the interface, left as the map widget leaves it
    // or filled transparent by hand, then a translucent square over its middle.
    void leaveHole(const Rect& hole, bool byTransparentRect)
    {
        if (byTransparentRect) {
            g_atlas.addTransparentRect(hole);
        } else {
            g_atlas.addAction([] { glDisable(GL_BLEND); });
            g_atlas.addFilledRect(hole, Color::alpha);
            g_atlas.addAction([] { glEnable(GL_BLEND); });
        }
        g_atlas.addFilledRect(Rect(hole.left() + hole.width() / 2 - 1, hole.top() + hole.height() / 2 - 1, 3, 3), Color(0, 0, 255, 128));
    }

    // Every code from 32 on is a solid green 10 × 16 cell of a 160 × 256 sheet.
    BitmapFontPtr greenFont()
    {
        auto font = std::make_shared<BitmapFont>("green");
        font->setGlyphHeight(16);
        font->setGlyphSpacing(Size(0, 0));
        font->setFirstGlyph(32);
        font->setTexture(solidTexture(Size(160, 256), green));
        for (int c = 32; c < BitmapFont::GlyphCount; ++c)
            font->setGlyph(c, Rect((c % 16) * 10, (c / 16) * 16, 10, 16), Size(10, 16), Point(0, 0), 10);
        return font;
    }

    std::vector<float> textureCoords(const CoordsBuffer& coords, size_t from = 0)
    {
        const VertexArray& all = coords.getTextureCoords();
        return { all.begin() + from, all.end() };
    }

    std::vector<float> moved(std::vector<float> coords, const Point& offset)
    {
        for (size_t i = 0; i < coords.size(); ++i)
            coords[i] += static_cast<float>(i % 2 == 0 ? offset.x : offset.y);
        return coords;
    }

    // The pools draw into this instead of the window, which may be hidden.
    class PoolScreen
    {
    public:
        PoolScreen()
        {
            g_graphics.setViewportSize(Size(64, 64));
            g_atlas.init(0);
            g_atlas.resizeForeground(Size(64, 64), 1.0f);
            m_target->resize(Size(64, 64));
            m_target->bind();
        }
        ~PoolScreen()
        {
            m_target->release();
            g_atlas.terminate();
        }
        PoolScreen(const PoolScreen&) = delete;
        PoolScreen& operator=(const PoolScreen&) = delete;

        static void draw()
        {
            const gfxtest::DriverAllocations driver;
            g_atlas.draw();
        }

    private:
        std::shared_ptr<FrameBuffer> m_target = std::make_shared<FrameBuffer>();
    };
}

TEST_F(GraphicsOnDisplay, ForegroundRecordedOnAWorkerIsDrawnOnTheMainThread)
{
    const PoolScreen screen;
    std::thread worker([] {
        g_atlas.preDraw(DrawPoolType::FOREGROUND, [] {
            g_atlas.addFilledRect(Rect(0, 0, 32, 64), Color(255, 0, 0, 255));
            g_atlas.addFilledRect(Rect(32, 0, 32, 64), Color(0, 255, 0, 255));
        });
    });
    worker.join();
    ASSERT_TRUE(g_atlas.needsDraw());
    PoolScreen::draw();
    EXPECT_EQ(pixel(8, 30), red);
    EXPECT_EQ(pixel(50, 30), green);
    EXPECT_FALSE(g_atlas.needsDraw()) << "nothing new: the frame is not drawn again";

    // Drawn again without a new frame, the pool's frame buffer still holds the picture.
    g_painter->clear(Color::black);
    PoolScreen::draw();
    EXPECT_EQ(pixel(8, 30), red);
    EXPECT_EQ(pixel(50, 30), green);
}

// A pool's frame buffer holds no texture (no picture memory) until the pool
// first draws into it, and then one of the size asked for last; once it has
// drawn, a resize makes the new texture at once.
TEST_F(GraphicsOnDisplay, APoolsFrameBufferGetsItsTextureAtItsFirstDraw)
{
    const PoolScreen screen;
    const FrameBufferPtr& frameBuffer = g_atlas.get(DrawPoolType::FOREGROUND)->getFrameBuffer();
    ASSERT_TRUE(frameBuffer);
    EXPECT_FALSE(frameBuffer->isValid()) << "sized, not drawn";
    g_atlas.resizeForeground(Size(48, 40), 1.0f);
    EXPECT_FALSE(frameBuffer->isValid());

    g_atlas.preDraw(DrawPoolType::FOREGROUND, [] { g_atlas.addFilledRect(Rect(0, 0, 64, 64), Color(255, 0, 0, 255)); });
    PoolScreen::draw();
    ASSERT_TRUE(frameBuffer->isValid());
    EXPECT_EQ(frameBuffer->getSize(), Size(48, 40));
    EXPECT_EQ(pixel(8, 60), red);

    g_atlas.resizeForeground(Size(64, 64), 1.0f);
    EXPECT_EQ(frameBuffer->getSize(), Size(64, 64));
}

namespace
{
    // What the texture listeners were told, in order.
    std::vector<std::string>& heard()
    {
        static std::vector<std::string> calls;
        return calls;
    }

    // A packed texture changes its smoothing and is deleted: each listener is called once.
    void smoothAndDeleteAPackedTexture()
    {
        TexturePtr texture = solidTexture(Size(2, 2), red);
        texture->create();
        ASSERT_NE(texture->getId(), 0u);
        texture->setSmooth(true);
        texture.reset();
        g_graphicsDispatcher.poll();
    }
}

// A program ended by exit() (its display went away) destroys the draw pools'
// global before the game data's, whose textures are deleted after it: the
// pools' end takes the texture listeners back, so that those deletions reach
// nothing of theirs.
TEST_F(GraphicsOnDisplay, DrawPoolsThatGoTakeTheTextureListenersBack)
{
    heard().clear();
    auto pools = std::make_unique<DrawPoolManager>();
    // Listeners of the test's own, in place of those init() sets.
    Texture::setAtlasGroupLeftListener([](uint32_t, bool) { heard().push_back("atlas group left"); });
    Texture::setNameDeletedListener([](uint32_t) { heard().push_back("name deleted"); });
    smoothAndDeleteAPackedTexture();
    EXPECT_EQ(heard(), (std::vector<std::string>{ "atlas group left", "name deleted" }));

    // The listeners stay unset, as at the process's start.
    heard().clear();
    pools.reset();
    smoothAndDeleteAPackedTexture();
    EXPECT_EQ(heard(), std::vector<std::string>{});
}

TEST_F(GraphicsOnDisplay, AnUnchangedCreatureInformationFrameIsNotHandedOverAndItsLastOneStillDraws)
{
    const PoolScreen screen;
    // A half-transparent bar over a red half: drawn twice it is darker than once.
    const auto record = [](int bars) {
        std::thread worker([bars] {
            g_atlas.preDraw(DrawPoolType::CREATURE_INFORMATION, [bars] {
                g_atlas.addFilledRect(Rect(0, 0, 32, 64), Color(255, 0, 0, 255));
                for (int i = 0; i < bars; ++i)
                    g_atlas.addFilledRect(Rect(0, 0, 64, 8), Color(0, 0, 255, 128));
            });
        });
        worker.join();
    };
    record(1);
    ASSERT_TRUE(g_atlas.needsDraw());
    PoolScreen::draw();
    const std::array<int, 4> once = pixel(8, 60);
    EXPECT_EQ(pixel(8, 30), red);
    EXPECT_NE(once, red);

    record(1);
    EXPECT_FALSE(g_atlas.needsDraw()) << "the same frame again: the window keeps its picture";
    // Drawn anyway (the window was exposed), the last frame handed over draws.
    g_painter->clear(Color::black);
    g_atlas.markRedraw();
    PoolScreen::draw();
    EXPECT_EQ(pixel(8, 30), red);
    EXPECT_EQ(pixel(8, 60), once);

    record(2);
    ASSERT_TRUE(g_atlas.needsDraw()) << "one more bar is another picture";
    g_painter->clear(Color::black);
    PoolScreen::draw();
    EXPECT_NE(pixel(8, 60), once);
}

// The light over the map is one action that says where it draws and what
// its drawing comes from. The same again is not handed over; another is drawn
// again only within its bounds, though they cover most of the window (more
// than a frame buffer draws in part), to the pixels of the frame drawn whole.
TEST_F(GraphicsOnDisplay, ABoundedActionIsHandedOverOnlyWhenItsKeyChangesAndDrawnAgainOnlyWithinItsBounds)
{
    const Rect bounds(0, 0, 64, 48);
    const auto record = [&bounds](uint64_t key) {
        std::thread worker([&bounds, key] {
            g_atlas.preDraw(DrawPoolType::LIGHT, [&bounds, key] {
                g_atlas.get(DrawPoolType::LIGHT)->setPublishOnChange(true);
                g_atlas.addBoundedAction(
                    [bounds, key] {
                        CoordsBuffer coords;
                        coords.addRect(bounds);
                        g_painter->setTexture(nullptr);
                        g_painter->setColor(Color(static_cast<uint8_t>(key * 60), 0, 255, 255));
                        g_painter->drawCoords(coords, GL_TRIANGLES);
                    },
                    bounds, key);
            });
        });
        worker.join();
    };
    // Drawn whole: the pixels every frame must have.
    const auto drawnWhole = [&record](uint64_t key) {
        const PoolScreen screen;
        record(key);
        PoolScreen::draw();
        return screenPixels();
    };
    const std::vector<uint8_t> first = drawnWhole(1), second = drawnWhole(2);
    ASSERT_NE(first, second);

    const PoolScreen screen;
    const auto handedOver = [start = g_atlas.getFrameCounts(DrawPoolType::LIGHT).handedOver] {
        return g_atlas.getFrameCounts(DrawPoolType::LIGHT).handedOver - start;
    };
    record(1);
    PoolScreen::draw();
    EXPECT_EQ(screenPixels(), first);
    g_atlas.setWindowKept(true);
    record(1);
    EXPECT_EQ(handedOver(), 1u) << "the same action and key again is the same picture";
    EXPECT_FALSE(g_atlas.needsDraw());
    record(2);
    EXPECT_EQ(handedOver(), 2u);
    PoolScreen::draw();
    EXPECT_EQ(g_atlas.getChangedArea(), bounds) << "drawn again within its bounds alone";
    EXPECT_EQ(screenPixels(), second);
    g_atlas.setWindowKept(false);
}

namespace
{
    // The game screen's dark map in small: a map picture of four colours
    // stretched into the window (or copied texel for texel), the creatures'
    // information over it (an atlased picture, an opaque and a translucent
    // bar, the last reaching past the map) and a light of 4 × 4 texels,
    // which the light's action either offers to be folded into the map's
    // draw or draws over it with the multiplying composition.
    struct DarkMap
    {
        // The map's frame buffer, its `source` (all of it when empty) drawn over `dest`.
        Size picture{ 32, 32 };
        Rect source;
        bool smooth{ true };
        bool offered{ true };
        Rect lightArea{ 4, 4, 56, 56 };
    };

    // The light's texels at a frame: from the third on, another light, from
    // the eighth on with texels (1, 1) and (2, 1) greener, and from the tenth
    // on (2, 2) less green (each by no more than a step between texels).
    std::vector<uint8_t> lightTexels(uint64_t frame)
    {
        std::vector<uint8_t> texels;
        for (int i = 0; i < 16; ++i) {
            const int j = frame < 2 ? i : 15 - i;
            texels.insert(texels.end(), { static_cast<uint8_t>(40 + j * 13), static_cast<uint8_t>(200 - j * 11), static_cast<uint8_t>(j * 16), 255 });
        }
        if (frame >= 7) {
            texels[5 * 4 + 1] += 20;
            texels[6 * 4 + 1] += 20;
        }
        if (frame >= 9)
            texels[10 * 4 + 1] -= 20;
        return texels;
    }

    // The light's texels changed at a frame (all of them at the third) and
    // the ones that changed, as the light view tells them.
    std::optional<Rect> lightChangeAt(uint64_t frame)
    {
        if (frame == 7)
            return Rect(1, 1, 2, 1);
        if (frame == 9)
            return Rect(2, 2, 1, 1);
        return std::nullopt;
    }

    // How far a walk has moved the map's source into its frame buffer at a
    // frame, and the light's texels with it (as many texels a pixel as the
    // light has over the source); at the eleventh the light goes back to
    // where it was at the start.
    struct Walk
    {
        int source{ 0 };
        float texels{ 0 };
    };
    Walk walkAt(uint64_t frame, const Rect& source)
    {
        if (frame < 8 || !source.isValid())
            return {};
        const int moved = static_cast<int>(frame) - 6;
        const float perPixel = 4.0f / static_cast<float>(source.width());
        return { moved, frame == 10 ? 0 : static_cast<float>(moved) * perPixel };
    }

    // The window's pixels at each of eleven frames: the first, the same frame
    // again, the same map under the other light, a square added to the map
    // under that light, the square moved (the map's part around it alone
    // drawn again), moved again in daylight (no light), the same map under
    // the light again, two texels of the light changed, then (where the
    // source is a part of the frame buffer) the source walked on with the
    // light, walked on with the square moved back and another texel of the
    // light changed, and walked on with the square moved again and the
    // light moved back.
    std::vector<std::vector<uint8_t>> darkMap(const DarkMap& scene, int& drawnOver)
    {
        const PoolScreen screen;
        g_atlas.get(DrawPoolType::MAP)->resize(scene.picture);
        g_atlas.get(DrawPoolType::MAP)->setFrameBufferSmooth(scene.smooth);
        std::vector<uint8_t> texels = lightTexels(0);
        const auto light = std::make_shared<Texture>(std::make_shared<Image>(Size(4, 4), 4, texels.data()));
        light->setSmooth(true);
        const TexturePtr picture = solidTexture(Size(8, 8), { 200, 120, 40, 255 });
        {
            const gfxtest::DriverAllocations driver;
            light->create();
        }
        const Rect dest(4, 4, 56, 56);
        const int w = scene.picture.width(), h = scene.picture.height();
        std::vector<std::vector<uint8_t>> frames;
        for (uint64_t frame = 0; frame < 11; ++frame) {
            const Walk walk = walkAt(frame, scene.source);
            const Rect source = scene.source.isValid() ? scene.source.translated(Point(walk.source, 0)) : Rect(Point(), scene.picture);
            std::thread worker([&] {
                g_atlas.preDraw(DrawPoolType::CREATURE_INFORMATION, [&] {
                    g_atlas.addTexturedRect(Rect(10, 30, 8, 8), picture);
                    g_atlas.addFilledRect(Rect(30, 10, 12, 6), Color(255, 255, 120, 255));
                    g_atlas.addFilledRect(Rect(20, 44, 44, 8), Color(0, 90, 255, 100));
                    g_atlas.preDraw(
                        DrawPoolType::MAP,
                        [w, h, frame] {
                            g_atlas.addFilledRect(Rect(0, 0, w / 2, h / 2), Color(250, 30, 30, 255));
                            g_atlas.addFilledRect(Rect(w / 2, 0, w - w / 2, h / 2), Color(30, 250, 30, 255));
                            g_atlas.addFilledRect(Rect(0, h / 2, w / 2, h - h / 2), Color(30, 30, 250, 255));
                            g_atlas.addFilledRect(Rect(w / 2, h / 2, w - w / 2, h - h / 2), Color(240, 240, 240, 255));
                            if (frame >= 3)
                                g_atlas.addFilledRect(Rect(static_cast<int>(frame >= 9 ? frame - 8 : std::min<uint64_t>(frame - 2, 3)) * w / 8, h / 8, w / 4, h / 4),
                                                      Color(250, 30, 200, 255));
                        },
                        nullptr, dest, source, Color::black);
                });
                g_atlas.preDraw(DrawPoolType::LIGHT, [&] {
                    if (frame == 5)
                        return;
                    g_atlas.addBoundedAction(
                        [&light, &drawnOver, &scene, frame, walk] {
                            // As the light view does: its texels change where they are drawn.
                            if (frame == 2 || lightChangeAt(frame)) {
                                light->updatePixels(lightTexels(frame).data());
                                g_painter->setTexture(nullptr);
                            }
                            const TexelArea lightTexels{ walk.texels, 0, 4 + walk.texels, 4 };
                            if (g_atlas.isGatheringLight()) {
                                if (scene.offered)
                                    g_atlas.offerLight(light, scene.lightArea, lightTexels, lightChangeAt(frame));
                                return;
                            }
                            ++drawnOver;
                            const Rect& area = scene.lightArea;
                            CoordsBuffer coords;
                            coords.addRect(RectF::fromEdges(static_cast<float>(area.left()), static_cast<float>(area.top()), static_cast<float>(area.right() + 1),
                                                            static_cast<float>(area.bottom() + 1)),
                                           lightTexels.edges());
                            g_painter->setCompositionMode(Painter::CompositionMode_Multiply);
                            g_painter->setColor(Color::white);
                            g_painter->setTexture(light.get());
                            g_painter->drawCoords(coords, GL_TRIANGLES);
                            g_painter->setCompositionMode(Painter::CompositionMode_Normal);
                        },
                        dest, frame);
                });
            });
            worker.join();
            PoolScreen::draw();
            frames.push_back(screenPixels());
        }
        return frames;
    }

    // The most the two pictures' colour channels differ by, and where.
    int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, std::string& at)
    {
        int largest = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
            const int difference = std::abs(a[i] - b[i]);
            if (i % 4 == 3 || difference <= largest)
                continue;
            largest = difference;
            at = std::to_string(i / 4 % 64) + ", " + std::to_string(63 - static_cast<int>(i / 4 / 64)) + ", channel " + std::to_string(i % 4);
        }
        return largest;
    }
}

// The light folded into the map gives the pixels of the light multiplied
// over the map's picture and the creatures' information, and no pass draws
// it over them: again for the same frame, for the same map under another
// light, for a part of the map drawn again (and lit again alone), for none
// in daylight, and for the light again over what the map drew meanwhile;
// the map's picture copied texel for texel, stretched from
// within a larger frame buffer, filtered or not, and under a light placed
// elsewhere than the map's picture. A channel may round one step apart (the
// driver rounds the light's texel to eight bits before it blends, or not),
// and a step more where one side takes a software rasteriser's eight-bit
// fast path and the other its general one.
// A stretched picture is lit texel by texel before it is stretched: the
// light of a texel's centre, which a pixel may be up to half a texel (0.8
// pixels here) away from, and this light's blue changes by up to 5 steps a
// pixel (64 from one of its texels to the next, 13 pixels apart); filtered,
// the light of neighbouring texels is mixed as their colours are.
TEST_F(GraphicsOnDisplay, TheLightFoldedIntoTheMapsDrawHasThePixelsOfTheLightDrawnOverIt)
{
    struct Case
    {
        const char* what;
        DarkMap scene;
        int tolerance;
    };
    const Rect dest(4, 4, 56, 56);
    const Case cases[] = {
        // The map's frame buffer and source, filtered, offered, the light's area.
        { "copied texel for texel", { Size(56, 56), Rect(), true, true, dest }, 1 },
        { "stretched, filtered, from within a larger frame buffer", { Size(40, 40), Rect(4, 4, 32, 32), true, true, dest }, 3 },
        { "stretched, nearest", { Size(32, 32), Rect(), false, true, dest }, 5 },
        { "the light placed elsewhere", { Size(32, 32), Rect(), true, true, Rect(8, 6, 44, 50) }, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int overFolded = 0, over = 0;
        DarkMap unfolded = c.scene;
        unfolded.offered = false;
        const std::vector<std::vector<uint8_t>> folded = darkMap(c.scene, overFolded);
        const std::vector<std::vector<uint8_t>> drawnOver = darkMap(unfolded, over);
        EXPECT_EQ(overFolded, 0);
        EXPECT_EQ(over, 10);
        ASSERT_EQ(folded.size(), drawnOver.size());
        for (size_t frame = 0; frame < folded.size(); ++frame) {
            std::string at;
            EXPECT_LE(largestDifference(folded[frame], drawnOver[frame], at), c.tolerance) << "frame " << frame << " at " << at;
        }
        // The light is there: the map's white quarter is dimmed, and differently
        // under the other light; the information's opaque bar is lit too.
        const size_t white = ((63 - 54) * 64 + 50) * 4, bar = ((63 - 12) * 64 + 36) * 4;
        EXPECT_LT(folded[0][white], 240);
        EXPECT_NE(folded[2][white], folded[0][white]);
        EXPECT_LT(folded[0][bar], 250);
        // In daylight the map is as drawn.
        EXPECT_EQ(folded[5][white], 240);
    }

    // Set over the screen, it does not reach a frame buffer bound meanwhile.
    const PoolScreen screen;
    const auto light = std::make_shared<Texture>(solidImage(Size(4, 4), { 60, 60, 60, 255 }));
    const auto other = std::make_shared<FrameBuffer>();
    const gfxtest::DriverAllocations driver;
    light->create();
    other->resize(Size(64, 64));
    g_painter->setLight(light, Rect(0, 0, 64, 64), TexelArea::of(Rect(0, 0, 4, 4)));
    other->bind();
    CoordsBuffer quad;
    quad.addRect(Rect(0, 0, 64, 64));
    g_painter->setTexture(nullptr);
    g_painter->setColor(Color::white);
    g_painter->drawCoords(quad, GL_TRIANGLES);
    EXPECT_EQ(pixel(10, 10), (std::array<int, 4>{ 255, 255, 255, 255 }));
    other->release();
    g_painter->clearLight();
}

TEST_F(GraphicsOnDisplay, TheInterfaceIsCompositedAroundTheMapsHoleToTheSamePixels)
{
    // The interface over a green map: red with a hole, a half-blue square
    // drawn over the hole's middle after it and a blue bar of a later order
    // recorded before it, near its corner; once with the hole as a
    // transparent rectangle, once as a plain transparent fill, which is
    // composited whole.
    const auto picture = [](float scale, bool transparentRect, Rect* skipped) {
        const PoolScreen screen;
        const int size = static_cast<int>(64 / scale);
        g_atlas.resizeForeground(Size(size, size), scale);
        std::thread worker([size, transparentRect] {
            g_atlas.preDraw(DrawPoolType::CREATURE_INFORMATION, [] { g_atlas.addFilledRect(Rect(0, 0, 64, 64), Color(0, 255, 0, 255)); });
            g_atlas.preDraw(
                DrawPoolType::FOREGROUND,
                [size, transparentRect] {
                    const Rect hole(size / 8, size / 8, size * 3 / 4, size * 3 / 4);
                    g_atlas.setDrawOrder(DrawOrder::SECOND);
                    g_atlas.addFilledRect(Rect(hole.left() + 1, hole.top() + 6, 4, 2), Color(0, 0, 255, 255));
                    g_atlas.setDrawOrder(DrawOrder::FIRST);
                    g_atlas.addFilledRect(Rect(0, 0, size, size), Color(255, 0, 0, 255));
                    leaveHole(hole, transparentRect);
                },
                nullptr, Rect(0, 0, 64, 64));
        });
        worker.join();
        PoolScreen::draw();
        *skipped = g_atlas.get(DrawPoolType::FOREGROUND)->getTransparentTargetRect();
        const std::vector<uint8_t> pixels = screenPixels();
        return pixels;
    };
    for (const float scale : { 1.0f, 2.0f }) {
        Rect skipped, none;
        const std::vector<uint8_t> whole = picture(scale, false, &none);
        const std::vector<uint8_t> around = picture(scale, true, &skipped);
        EXPECT_FALSE(none.isValid()) << "scale " << scale;
        // A good part of the hole is left out: the part beside the squares.
        EXPECT_GE(skipped.width() * skipped.height(), 400) << "scale " << scale;
        EXPECT_EQ(around, whole) << "scale " << scale;
        const size_t free = (18 * 64 + 45) * 4;
        EXPECT_EQ(std::vector<uint8_t>(around.begin() + free, around.begin() + free + 4), std::vector<uint8_t>({ 0, 255, 0, 255 }))
            << "the map shows through the hole";
    }
}

TEST_F(GraphicsOnDisplay, TheInterfaceDrawsNothingInsideTheMapsHoleAndTheSamePixelsAround)
{
    // Red under the interface, a blue picture of a frame buffer of its own
    // reaching into the hole before it, a half-blue square over the hole's
    // middle after it; with the hole as a transparent rectangle or as a
    // plain transparent fill. The fragments drawn are counted.
    const auto picture = [](float scale, bool transparentRect, uint32_t* fragments, Rect* skipped) {
        const PoolScreen screen;
        const int size = static_cast<int>(64 / scale);
        g_atlas.resizeForeground(Size(size, size), scale);
        const Rect hole(size / 8, size / 8, size * 3 / 4, size * 3 / 4);
        std::thread worker([size, hole, transparentRect] {
            g_atlas.preDraw(DrawPoolType::CREATURE_INFORMATION, [] { g_atlas.addFilledRect(Rect(0, 0, 64, 64), Color(0, 255, 0, 255)); });
            g_atlas.preDraw(
                DrawPoolType::FOREGROUND,
                [size, hole, transparentRect] {
                    g_atlas.addFilledRect(Rect(0, 0, size, size), Color(255, 0, 0, 255));
                    // Its own picture's corner lies in the hole's place and
                    // is drawn whole; placed, it reaches into the hole.
                    g_atlas.bindFrameBuffer(Size(16, 16));
                    g_atlas.addFilledRect(Rect(0, 0, 16, 16), Color(0, 0, 255, 255));
                    g_atlas.releaseFrameBuffer(Rect(hole.left() - 14, hole.top(), 16, 16));
                    leaveHole(hole, transparentRect);
                },
                nullptr, Rect(0, 0, 64, 64));
        });
        worker.join();
        GLuint query = 0;
        glGenQueries(1, &query);
        glBeginQuery(GL_SAMPLES_PASSED, query);
        PoolScreen::draw();
        glEndQuery(GL_SAMPLES_PASSED);
        GLuint passed = 0;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &passed);
        glDeleteQueries(1, &query);
        *fragments = passed;
        *skipped = g_atlas.get(DrawPoolType::FOREGROUND)->getTransparentTargetRect();
        const std::vector<uint8_t> pixels = screenPixels();
        return pixels;
    };
    for (const float scale : { 1.0f, 2.0f }) {
        uint32_t wholeFragments = 0, aroundFragments = 0;
        Rect none, skipped;
        const std::vector<uint8_t> whole = picture(scale, false, &wholeFragments, &none);
        const std::vector<uint8_t> around = picture(scale, true, &aroundFragments, &skipped);
        EXPECT_EQ(around, whole) << "scale " << scale;
        // The composite leaves out the skipped part of the window; drawing
        // the interface's own picture leaves out at least as much again of
        // its own pixels, the red and the hole's fill there.
        const auto skippedArea = static_cast<uint32_t>(skipped.width() * skipped.height());
        ASSERT_GT(skippedArea, 0u) << "scale " << scale;
        ASSERT_LT(aroundFragments, wholeFragments) << "scale " << scale;
        EXPECT_GE(wholeFragments - aroundFragments, skippedArea + static_cast<uint32_t>(skippedArea / (scale * scale))) << "scale " << scale;
    }
}

namespace
{
    // An interface that changes a little from step to step, on a panel with
    // the map's hole and beside it: a square that changes colour under and over translucent ones
    // reaching past it, one that moves, a picture of another state and a
    // square in the batch that come and go, a clipped bar that moves, a
    // picture of its own whose content changes and one far from the changes.
    void changingInterface(int step, const TexturePtr& texture, bool withMapHole = true)
    {
        g_atlas.addFilledRect(Rect(16, 0, 48, 64), Color(90, 90, 90, 255));
        if (withMapHole)
            g_atlas.addTransparentRect(Rect(40, 36, 20, 24));
        g_atlas.addFilledRect(Rect(2, 2, 12, 12), Color(0, 0, 255, 100));
        g_atlas.addFilledRect(Rect(4, 4, 6, 6), Color(step * 50 % 256, 200, 0, 255));
        g_atlas.addFilledRect(Rect(7, 7, 10, 10), Color(255, 0, 0, 120));
        g_atlas.addFilledRect(Rect(10 + step * 2, 20, 4, 4), Color(255, 255, 0, 200));
        if (step % 2 == 0)
            g_atlas.addTexturedRect(Rect(22, 4, 6, 6), texture);
        if (step % 3 == 1)
            g_atlas.addFilledRect(Rect(4, 28, 4, 4), Color(0, 255, 255, 255));
        g_atlas.setClipRect(Rect(2, 34, 30, 6));
        g_atlas.addFilledRect(Rect(step * 3, 32, 8, 10), Color(255, 0, 255, 160));
        g_atlas.resetClipRect();
        g_atlas.bindFrameBuffer(Size(8, 8));
        g_atlas.addFilledRect(Rect(0, 0, 8, 8), step == 3 ? Color(0, 0, 255, 255) : Color(0, 255, 0, 255));
        g_atlas.releaseFrameBuffer(Rect(30, 20, 8, 8));
        g_atlas.bindFrameBuffer(Size(8, 8));
        g_atlas.addFilledRect(Rect(0, 0, 8, 8), Color(255, 0, 0, 200));
        g_atlas.releaseFrameBuffer(Rect(50, 4, 8, 8));
        g_atlas.addFilledRect(Rect(46, 40, 6, 6), Color(255, 255, 255, 128));
    }
}

TEST_F(GraphicsOnDisplay, AnInterfaceFrameDrawnAgainOnlyWhereItChangedHasThePixelsOfOneDrawnWhole)
{
    const auto texture = std::make_shared<Texture>(solidImage(Size(6, 6), blue));
    constexpr int Steps = 7;
    // The screen after the step's frame and the fragments drawn for it.
    const auto frame = [&texture](int step, uint32_t* fragments) {
        g_atlas.preDraw(DrawPoolType::CREATURE_INFORMATION, [] { g_atlas.addFilledRect(Rect(0, 0, 64, 64), Color(0, 255, 0, 255)); });
        g_atlas.repaint(DrawPoolType::FOREGROUND);
        g_atlas.preDraw(DrawPoolType::FOREGROUND, [&texture, step] { changingInterface(step, texture); }, nullptr, Rect(0, 0, 64, 64));
        GLuint query = 0;
        glGenQueries(1, &query);
        glBeginQuery(GL_SAMPLES_PASSED, query);
        PoolScreen::draw();
        glEndQuery(GL_SAMPLES_PASSED);
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, fragments);
        glDeleteQueries(1, &query);
        return screenPixels();
    };
    // Each step as the first frame of a screen, drawn whole.
    std::vector<std::vector<uint8_t>> whole;
    std::vector<uint32_t> wholeFragments(Steps);
    for (int step = 0; step < Steps; ++step) {
        const PoolScreen screen;
        whole.push_back(frame(step, &wholeFragments[step]));
    }
    const PoolScreen screen;
    int drawnInPart = 0;
    for (int step = 0; step < Steps; ++step) {
        uint32_t fragments = 0;
        EXPECT_EQ(frame(step, &fragments), whole[step]) << "step " << step;
        drawnInPart += fragments < wholeFragments[step] ? 1 : 0;
    }
    EXPECT_EQ(drawnInPart, Steps - 1) << "every frame after the first is drawn again in part";

    // Resized and back, the picture is a new one: drawn whole.
    g_atlas.resizeForeground(Size(32, 32), 1.0f);
    g_atlas.resizeForeground(Size(64, 64), 1.0f);
    uint32_t fragments = 0;
    EXPECT_EQ(frame(Steps - 2, &fragments), whole[Steps - 2]) << "after the resize";
}

TEST_F(GraphicsOnDisplay, AWindowThatKeptItsLastFrameIsDrawnAgainOnlyWhereAPoolChangedToThePixelsOfOneDrawnWhole)
{
    const auto texture = std::make_shared<Texture>(solidImage(Size(6, 6), blue));
    constexpr int Steps = 7;
    // The step's frame: a pool drawn straight into the window with a square
    // that moves every other step and changes colour, under the interface:
    // `changingInterface` at 1:1; scaled up (and filtered), one small square
    // that changes colour under a translucent one.
    const auto frame = [&texture](int step, float scale) {
        const int square = step / 2;
        g_atlas.preDraw(DrawPoolType::CREATURE_INFORMATION, [square] {
            g_atlas.addFilledRect(Rect(0, 0, 64, 64), Color(0, 255, 0, 255));
            g_atlas.addFilledRect(Rect(40 + square * 3, 44, 5, 5), Color(square * 70 % 256, 0, 255, 255));
        });
        g_atlas.repaint(DrawPoolType::FOREGROUND);
        g_atlas.preDraw(
            DrawPoolType::FOREGROUND,
            [&texture, step, scale] {
                if (scale == 1.0f) {
                    changingInterface(step, texture);
                    return;
                }
                g_atlas.addFilledRect(Rect(0, 0, 20, 32), Color(90, 90, 90, 255));
                g_atlas.addFilledRect(Rect(5, 6, 3, 3), Color(step * 50 % 256, 200, 0, 255));
                g_atlas.addFilledRect(Rect(6, 7, 4, 4), Color(255, 0, 0, 120));
            },
            nullptr, Rect(0, 0, 64, 64));
        PoolScreen::draw();
        return screenPixels();
    };
    const auto scaled = [](float scale) {
        const int size = static_cast<int>(64 / scale);
        g_atlas.resizeForeground(Size(size, size), scale);
    };
    for (const float scale : { 1.0f, 1.5f }) {
        std::vector<std::vector<uint8_t>> whole;
        for (int step = 0; step < Steps; ++step) {
            const PoolScreen screen;
            scaled(scale);
            whole.push_back(frame(step, scale));
        }
        const PoolScreen screen;
        scaled(scale);
        int drawnInPart = 0;
        for (int step = 0; step < Steps; ++step) {
            EXPECT_EQ(frame(step, scale), whole[step]) << "scale " << scale << ", step " << step;
            const Rect drawn = g_atlas.getChangedArea();
            EXPECT_TRUE(drawn.isValid()) << "scale " << scale << ", step " << step;
            drawnInPart += drawn != Rect(0, 0, 64, 64) ? 1 : 0;
            g_atlas.setWindowKept(true);
        }
        EXPECT_EQ(drawnInPart, Steps - 1) << "scale " << scale << ": every frame after the first is drawn again in part";

        // Not kept (the window swapped), the next frame is drawn whole.
        g_atlas.setWindowKept(false);
        EXPECT_EQ(frame(Steps - 2, scale), whole[Steps - 2]) << "scale " << scale << ", not kept";
        EXPECT_EQ(g_atlas.getChangedArea(), Rect(0, 0, 64, 64)) << "scale " << scale;
    }
}

// With no game under it the interface draws straight into the window and
// its frame buffer holds no texture; taken back, the frame buffer gets the
// size the interface has by then. Either way, and at each change of way in
// a window that kept its last frame, the pixels are those of the frame
// drawn whole through the frame buffer.
TEST_F(GraphicsOnDisplay, TheInterfaceDrawnStraightIntoTheWindowOrThroughItsFrameBufferHasTheSamePixels)
{
    const auto texture = std::make_shared<Texture>(solidImage(Size(6, 6), blue));
    constexpr int Steps = 7;
    constexpr std::array<bool, Steps> throughFrameBuffer{ true, false, false, true, true, false, true };
    const auto frame = [&texture](int step, bool used) {
        g_atlas.setFrameBufferUsed(DrawPoolType::FOREGROUND, used);
        g_atlas.repaint(DrawPoolType::FOREGROUND);
        g_atlas.preDraw(DrawPoolType::FOREGROUND, [&texture, step] {
            // Opaque under everything, as a screen of the interface is.
            g_atlas.addFilledRect(Rect(0, 0, 64, 64), Color(30, 40, 50, 255));
            changingInterface(step, texture, false);
        }, nullptr, Rect(0, 0, 64, 64));
        PoolScreen::draw();
        return screenPixels();
    };
    std::vector<std::vector<uint8_t>> whole;
    for (int step = 0; step < Steps; ++step) {
        const PoolScreen screen;
        whole.push_back(frame(step, true));
    }
    const PoolScreen screen;
    const DrawPool* foreground = g_atlas.get(DrawPoolType::FOREGROUND);
    for (int step = 0; step < Steps; ++step) {
        EXPECT_EQ(frame(step, throughFrameBuffer[step]), whole[step]) << "step " << step;
        const FrameBufferPtr& frameBuffer = foreground->getFrameBuffer();
        if (throughFrameBuffer[step]) {
            ASSERT_TRUE(frameBuffer && frameBuffer->isValid()) << "step " << step;
            EXPECT_EQ(frameBuffer->getSize(), Size(64, 64)) << "step " << step;
        } else {
            EXPECT_FALSE(frameBuffer) << "step " << step << ": no texture while it draws into the window";
        }
        g_atlas.setWindowKept(true);
    }

    // Resized while it draws into the window: the frame buffer made again
    // has the last size.
    frame(0, false);
    g_atlas.resizeForeground(Size(48, 40), 1.0f);
    frame(0, true);
    ASSERT_TRUE(foreground->getFrameBuffer());
    EXPECT_EQ(foreground->getFrameBuffer()->getSize(), Size(48, 40));
}

TEST_F(GraphicsOnDisplay, AFrameHandedOverWhileTheWindowIsDrawnWaitsForTheNextDraw)
{
    // Once the main thread took the pools' frames, the preparing thread may
    // hand over the next ones while the window is drawn: a draw shows what
    // was taken at its start, drawn again only where that changed, and the
    // frames handed over meanwhile come with the next draw.
    const auto texture = std::make_shared<Texture>(solidImage(Size(6, 6), blue));
    const auto square = [](int at) {
        g_atlas.preDraw(DrawPoolType::CREATURE_INFORMATION, [at] {
            g_atlas.addFilledRect(Rect(0, 0, 64, 64), Color(0, 255, 0, 255));
            g_atlas.addFilledRect(Rect(36 + at * 4, 44, 5, 5), Color(at * 70 % 256, 0, 255, 255));
        });
    };
    const auto interface = [&texture](int step) {
        g_atlas.repaint(DrawPoolType::FOREGROUND);
        g_atlas.preDraw(DrawPoolType::FOREGROUND, [&texture, step] { changingInterface(step, texture); }, nullptr, Rect(0, 0, 64, 64));
    };
    const auto whole = [&](int at, int step) {
        const PoolScreen screen;
        square(at);
        interface(step);
        PoolScreen::draw();
        return screenPixels();
    };
    const std::vector<uint8_t> first = whole(1, 0), second = whole(2, 1);

    const PoolScreen screen;
    square(0);
    interface(0);
    PoolScreen::draw();
    g_atlas.setWindowKept(true);
    square(1);
    g_atlas.takeFrames();
    std::thread preparing([&] {
        square(2);
        interface(1);
    });
    preparing.join();
    PoolScreen::draw();
    EXPECT_EQ(screenPixels(), first) << "the frames taken before the draw";
    EXPECT_TRUE(g_atlas.hasPendingFrame(DrawPoolType::CREATURE_INFORMATION));
    EXPECT_TRUE(g_atlas.hasPendingFrame(DrawPoolType::FOREGROUND));
    g_atlas.setWindowKept(true);
    PoolScreen::draw();
    EXPECT_EQ(screenPixels(), second) << "the frames handed over during the draw";
}

TEST_F(GraphicsOnDisplay, PicturesOfTheInterfacesOwnFrameBuffersShowEachItsOwnInTheirOrder)
{
    // A red picture, a green bar over it, a blue picture over the bar's other
    // end; the pictures are drawn ahead of the interface's frame buffer, or,
    // with an action in the frame, in their place.
    const auto frame = [](bool withAction) {
        const PoolScreen screen;
        std::thread worker([withAction] {
            g_atlas.preDraw(
                DrawPoolType::FOREGROUND,
                [withAction] {
                    if (withAction)
                        g_atlas.addAction([] {});
                    for (const auto& [color, at] : { std::pair{ Color(255, 0, 0, 255), Point(4, 4) }, std::pair{ Color(0, 0, 255, 255), Point(20, 4) } }) {
                        g_atlas.bindFrameBuffer(Size(8, 8));
                        g_atlas.addFilledRect(Rect(0, 0, 8, 8), color);
                        g_atlas.releaseFrameBuffer(Rect(at, Size(8, 8)));
                        if (at.x == 4)
                            g_atlas.addFilledRect(Rect(8, 8, 16, 2), Color(0, 255, 0, 255));
                    }
                },
                nullptr, Rect(0, 0, 64, 64));
        });
        worker.join();
        PoolScreen::draw();
        const std::vector<uint8_t> pixels = screenPixels();
        EXPECT_EQ(pixel(6, 64 - 1 - 6), red) << (withAction ? "in place" : "ahead");
        EXPECT_EQ(pixel(10, 64 - 1 - 8), green) << (withAction ? "in place" : "ahead");
        EXPECT_EQ(pixel(22, 64 - 1 - 8), blue) << (withAction ? "in place" : "ahead");
        return pixels;
    };
    EXPECT_EQ(frame(false), frame(true));
}

TEST_F(GraphicsOnDisplay, AWidgetRecordingReplayedOverTheMapsHoleStillShows)
{
    // A blue square over the hole's middle, kept as a widget's recording in
    // the first frame and copied in the second: the copy must keep its part
    // of the hole composited, as the recording did.
    const PoolScreen screen;
    g_atlas.resizeForeground(Size(64, 64), 1.0f);
    const Rect hole(8, 8, 48, 48);
    const Rect square(30, 30, 6, 6);
    DrawSegment kept;
    const auto frame = [&](bool replay) {
        std::thread worker([&] {
            g_atlas.preDraw(DrawPoolType::CREATURE_INFORMATION, [] { g_atlas.addFilledRect(Rect(0, 0, 64, 64), Color(0, 255, 0, 255)); });
            g_atlas.repaint(DrawPoolType::FOREGROUND);
            g_atlas.preDraw(
                DrawPoolType::FOREGROUND,
                [&] {
                    g_atlas.addFilledRect(Rect(0, 0, 64, 64), Color(255, 0, 0, 255));
                    g_atlas.addTransparentRect(hole);
                    DrawPool* pool = g_atlas.getCurrentPool();
                    if (replay) {
                        EXPECT_TRUE(pool->replaySegment(kept));
                    } else {
                        pool->beginSegment();
                        g_atlas.addFilledRect(square, Color(0, 0, 255, 255));
                        EXPECT_TRUE(pool->endSegment(&kept));
                    }
                },
                nullptr, Rect(0, 0, 64, 64));
        });
        worker.join();
        PoolScreen::draw();
        const Rect skipped = g_atlas.get(DrawPoolType::FOREGROUND)->getTransparentTargetRect();
        EXPECT_TRUE(skipped.isValid());
        EXPECT_FALSE(skipped.intersects(square)) << (replay ? "replayed" : "recorded");
        return pixel(32, 32);
    };
    EXPECT_EQ(frame(false), blue);
    EXPECT_EQ(frame(true), blue) << "the copied square shows over the map";
}

TEST_F(GraphicsOnDisplay, AKeptRecordingIsRecordedAgainOnceItsTextureMovedIntoTheAtlasOrWasMadeAgain)
{
    // A kept recording names its textures by GL name and atlas place: a copy
    // after either changed would draw from a layer or a name that no longer
    // holds the picture.
    const PoolScreen screen;
    const TexturePtr atlased = solidTexture(Size(8, 8), blue);
    const auto own = std::make_shared<Texture>(solidImage(Size(8, 8), blue));
    // Made before the first frame, so that only the move into the atlas and the new name change them.
    atlased->create();
    own->create();
    DrawSegment kept;
    const Texture* drawnFrom = nullptr;
    // Draws the texture over the middle, copying the kept recording where
    // the pool takes it; answers whether it did.
    const auto frame = [&](const TexturePtr& texture) {
        bool replayed = false;
        g_atlas.repaint(DrawPoolType::FOREGROUND);
        g_atlas.preDraw(DrawPoolType::FOREGROUND, [&] {
            DrawPool* pool = g_atlas.getCurrentPool();
            replayed = pool->replaySegment(kept);
            if (!replayed) {
                pool->beginSegment();
                g_atlas.addTexturedRect(Rect(16, 16, 32, 32), texture, Rect(0, 0, 8, 8));
                EXPECT_TRUE(pool->endSegment(&kept));
            }
        });
        drawnFrom = g_atlas.get(DrawPoolType::FOREGROUND)->getPublishedObjects().at(0).state.texture.get();
        PoolScreen::draw();
        return replayed;
    };

    // The atlas is made by the first frame that draws an atlas-allowed texture.
    const TexturePtr first = solidTexture(Size(8, 8), green);
    frame(first);
    kept.clear();
    EXPECT_FALSE(frame(atlased));
    EXPECT_NE(drawnFrom, nullptr);
    EXPECT_EQ(pixel(32, 32), blue) << "drawn from its own texture";
    ASSERT_TRUE(g_atlas.get(DrawPoolType::FOREGROUND)->getAtlas()->findRegion(*atlased)->isReady());
    EXPECT_FALSE(frame(atlased)) << "recorded again once the texture lies in the atlas";
    EXPECT_EQ(drawnFrom, nullptr) << "drawn from the atlas";
    EXPECT_EQ(pixel(32, 32), blue);
    EXPECT_TRUE(frame(atlased)) << "copied while nothing moves";

    kept.clear();
    EXPECT_FALSE(frame(own));
    EXPECT_TRUE(frame(own));
    own->replaceImage(solidImage(Size(8, 8), red));
    own->create();
    EXPECT_FALSE(frame(own)) << "recorded again once the texture has a new name";
    EXPECT_EQ(pixel(32, 32), red);
}

TEST_F(GraphicsOnDisplay, AtlasedTextureIsDrawnFromItsLayerOnceCopied)
{
    const PoolScreen screen;
    std::vector<uint8_t> pixels(8 * 8 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i + 2] = 255;
        pixels[i + 3] = 255;
    }
    auto texture = std::make_shared<Texture>(std::make_shared<Image>(Size(8, 8), 4, pixels.data()));
    texture->allowAtlas();
    const auto record = [&texture] {
        g_atlas.repaint(DrawPoolType::FOREGROUND);
        g_atlas.preDraw(DrawPoolType::FOREGROUND, [&texture] { g_atlas.addTexturedRect(Rect(16, 16, 32, 32), texture, Rect(0, 0, 8, 8)); });
    };

    record();
    PoolScreen::draw();
    EXPECT_EQ(pixel(32, 32), blue) << "first drawn from its own texture";
    const TextureAtlasPtr& atlas = g_atlas.get(DrawPoolType::FOREGROUND)->getAtlas();
    ASSERT_TRUE(atlas);
    const TextureRegion* region = atlas->findRegion(*texture);
    ASSERT_NE(region, nullptr);
    EXPECT_TRUE(region->isReady()) << "copied after the pool's replay";

    record();
    const auto& objects = g_atlas.get(DrawPoolType::FOREGROUND)->getPublishedObjects();
    ASSERT_FALSE(objects.empty());
    EXPECT_EQ(objects[0].state.textureId, region->atlasTexture.load()->getId());
    EXPECT_EQ(objects[0].state.texture, nullptr);
    PoolScreen::draw();
    EXPECT_EQ(pixel(32, 32), blue);
    EXPECT_EQ(pixel(4, 4), (std::array<int, 4>{ 0, 0, 0, 255 }));
}

namespace
{
    // A blue 8 × 8 strip on the left and "ab" in the middle of the foreground,
    // the text cached by its owner across frames, drawn in a rectangle or,
    // at its own size, by its corner.
    struct TextScene
    {
        TexturePtr strip = solidTexture(Size(8, 8), blue);
        BitmapFontPtr font = greenFont();
        CachedText text;
        bool byCorner = false;

        TextScene()
        {
            text.setFont(font);
            text.setText("ab");
        }

        void record()
        {
            g_atlas.repaint(DrawPoolType::FOREGROUND);
            g_atlas.preDraw(DrawPoolType::FOREGROUND, [this] {
                g_atlas.addTexturedRect(Rect(0, 0, 8, 64), strip, Rect(0, 0, 8, 8));
                drawText();
            });
        }

        void drawText()
        {
            if (byCorner)
                text.drawAt(Point(22, 24), Color::white);
            else
                text.draw(Rect(0, 0, 64, 64), Color::white);
        }

        static const TextureAtlasPtr& atlas() { return g_atlas.get(DrawPoolType::FOREGROUND)->getAtlas(); }
        static const std::vector<DrawObject>& published() { return g_atlas.get(DrawPoolType::FOREGROUND)->getPublishedObjects(); }
    };
}

TEST_F(GraphicsOnDisplay, CachedTextIsRebuiltForItsSheetsAtlasPlaceAndBatchesWithTheLayer)
{
    const PoolScreen screen;
    TextScene scene;
    scene.record();
    EXPECT_FALSE(scene.text.getCachedPlacement().inAtlas());
    const std::vector<float> own = textureCoords(scene.text.getCoords());
    PoolScreen::draw();
    EXPECT_EQ(pixel(32, 32), green) << "first drawn from the sheet's own texture";
    EXPECT_EQ(pixel(4, 32), blue);

    const TexturePtr& sheet = scene.font->getTexture();
    const TextureRegion* region = scene.atlas()->findRegion(*sheet);
    ASSERT_NE(region, nullptr);
    ASSERT_TRUE(region->isReady());
    const Point offset(region->x, region->y);
    EXPECT_NE(offset, Point(0, 0)) << "the strip took the corner";

    scene.record();
    EXPECT_EQ(scene.text.getRebuildCount(), 2u) << "rebuilt once the sheet is in the atlas";
    EXPECT_EQ(scene.text.getCachedPlacement().offset, offset);
    const auto& objects = TextScene::published();
    ASSERT_EQ(objects.size(), 2u) << "strip and text in one batch, then the frame buffer's quad";
    EXPECT_EQ(objects[0].state.textureId, region->atlasTexture.load()->getId());
    EXPECT_EQ(objects[0].state.texture, nullptr);
    ASSERT_EQ(objects[0].coords->getVertexCount(), 6 + 12);
    EXPECT_EQ(textureCoords(*objects[0].coords, 12), moved(own, offset));
    PoolScreen::draw();
    EXPECT_EQ(pixel(32, 32), green);
    EXPECT_EQ(pixel(4, 32), blue);

    scene.record();
    EXPECT_EQ(scene.text.getRebuildCount(), 2u) << "same place, same rectangle: nothing rebuilt";
}

// The main thread may take the sheet's region away between the text's rebuild
// and the pool's recording: the quads made for the old place must still draw
// the sheet's pixels, never another texture's.
TEST_F(GraphicsOnDisplay, TextQuadsMadeForARegionThatWentAwayAreDrawnFromWhereTheSheetIsNow)
{
    struct Case
    {
        const char* name;
        bool placedElsewhere;
        bool byCorner;
    };
    for (const Case& c : { Case{ "region freed", false, false }, Case{ "region handed to a red sheet, ours placed again", true, false },
                           Case{ "region freed, text drawn by its corner", false, true },
                           Case{ "region handed to a red sheet, text drawn by its corner", true, true } }) {
        SCOPED_TRACE(c.name);
        const PoolScreen screen;
        TextScene scene;
        scene.byCorner = c.byCorner;
        scene.record();
        const std::vector<float> own = textureCoords(scene.text.getCoords());
        PoolScreen::draw();
        scene.record();
        PoolScreen::draw();
        const AtlasPlacement madeFor = scene.text.getCachedPlacement();
        ASSERT_TRUE(madeFor.inAtlas());
        const auto stale = std::make_shared<CoordsBuffer>(scene.text.getCoords());

        const TexturePtr& sheet = scene.font->getTexture();
        const TextureAtlasPtr& atlas = TextScene::atlas();
        g_atlas.removeTextureFromAtlas(sheet->getId(), false);
        const TexturePtr red = c.placedElsewhere ? placeElsewhere(*atlas, sheet) : nullptr;
        const AtlasPlacement now = atlas->placementOf(*sheet);
        ASSERT_EQ(now.inAtlas(), c.placedElsewhere);
        if (c.placedElsewhere) {
            ASSERT_NE(now.offset, madeFor.offset);
        }

        g_atlas.repaint(DrawPoolType::FOREGROUND);
        g_atlas.preDraw(DrawPoolType::FOREGROUND, [&] { g_atlas.addTexturedCoordsBuffer(sheet, stale, Color::white, madeFor); });
        const auto& objects = TextScene::published();
        ASSERT_EQ(objects.size(), 2u);
        if (c.placedElsewhere) {
            EXPECT_EQ(objects[0].state.textureId, now.layerTexture->getId());
            EXPECT_EQ(textureCoords(*objects[0].coords), moved(own, now.offset));
        } else {
            EXPECT_EQ(objects[0].state.texture, sheet) << "drawn from its own texture";
            EXPECT_EQ(textureCoords(*objects[0].coords), own);
        }
        g_painter->clear(Color::black);
        PoolScreen::draw();
        EXPECT_EQ(pixel(32, 32), green);

        // The text itself notices on its next draw.
        const uint32_t rebuilds = scene.text.getRebuildCount();
        g_atlas.repaint(DrawPoolType::FOREGROUND);
        g_atlas.preDraw(DrawPoolType::FOREGROUND, [&] { scene.drawText(); });
        EXPECT_EQ(scene.text.getRebuildCount(), rebuilds + 1);
        EXPECT_EQ(scene.text.getCachedPlacement(), atlas->placementOf(*sheet));
        PoolScreen::draw();
    }
}

// A texture the atlas refuses (here: too small to pack) is recorded by its GL
// name; dropping the last reference before the frame is drawn (as clearing
// the texture cache does) must not free that name for another texture to take.
TEST_F(GraphicsOnDisplay, ATextureReleasedBeforeTheDrawStillDrawsItsOwnPixels)
{
    const PoolScreen screen;
    TexturePtr recorded = solidTexture(Size(4, 4), red);
    recorded->create();
    g_atlas.repaint(DrawPoolType::FOREGROUND);
    g_atlas.preDraw(DrawPoolType::FOREGROUND, [&recorded] { g_atlas.addTexturedRect(Rect(16, 16, 32, 32), recorded, Rect(0, 0, 4, 4)); });
    ASSERT_EQ(g_atlas.get(DrawPoolType::FOREGROUND)->getPublishedObjects().at(0).state.texture, nullptr) << "recorded by name";
    recorded.reset();
    g_graphicsDispatcher.poll();
    TexturePtr other = solidTexture(Size(4, 4), green);
    other->create();
    PoolScreen::draw();
    EXPECT_EQ(pixel(32, 32), red);
}

// The replace-colour program (the marked pass of things) paints only where
// the texture is opaque, and stays through a plain shader change until the
// pool's shader is reset.
TEST_F(GraphicsOnDisplay, TheReplaceColourProgramPaintsTheSilhouetteUntilTheShaderIsReset)
{
    const PoolScreen screen;
    g_painter->clear(Color::black);
    std::vector<uint8_t> pixels(size_t(16) * 16 * 4, 0);
    for (size_t i = 0; i < pixels.size(); i += 4)
        if ((i / 4) % 16 < 8)
            pixels[i] = pixels[i + 3] = 255;
    const auto halfRed = std::make_shared<Texture>(std::make_shared<Image>(Size(16, 16), 4, pixels.data()));
    g_atlas.repaint(DrawPoolType::FOREGROUND);
    g_atlas.preDraw(DrawPoolType::FOREGROUND, [&halfRed] {
        DrawPool* pool = g_atlas.getCurrentPool();
        pool->setShaderProgram(g_painter->getReplaceColorProgram());
        pool->setShaderProgram(nullptr);
        g_atlas.addTexturedRect(Rect(0, 0, 32, 32), halfRed, Rect(0, 0, 16, 16), Color::blue);
        pool->resetShaderProgram();
        g_atlas.addTexturedRect(Rect(32, 0, 32, 32), halfRed, Rect(0, 0, 16, 16), Color::white);
    });
    PoolScreen::draw();
    const auto rgb = [](int x, int y) {
        const std::array<int, 4> seen = pixel(x, y);
        return std::array<int, 3>{ seen[0], seen[1], seen[2] };
    };
    // Rows from the bottom: the rectangles cover rows 32 to 63.
    EXPECT_EQ(rgb(8, 48), (std::array<int, 3>{ 0, 0, 255 })) << "the opaque half in the drawing colour";
    EXPECT_EQ(rgb(24, 48), (std::array<int, 3>{ 0, 0, 0 })) << "the transparent half untouched";
    EXPECT_EQ(rgb(40, 48), (std::array<int, 3>{ 255, 0, 0 })) << "after the reset, the texture's own pixels";
    EXPECT_EQ(rgb(56, 48), (std::array<int, 3>{ 0, 0, 0 }));
}

namespace
{
    // What a pool recorded: every object's arrays and state, and the frame's hash.
    struct RecordedFrame
    {
        struct Object
        {
            std::vector<float> vertices, textureCoords;
            std::vector<uint32_t> colors;
            std::vector<float> texturing;
            uint32_t color = 0;
            uint32_t textureId = 0;
            const Texture* texture = nullptr;
            uint64_t hash = 0;
            bool action = false;
        };
        std::vector<Object> objects;
        uint64_t frameHash = 0;
    };

    struct TexturedDraw
    {
        // Null: a filled rectangle.
        TexturePtr texture;
        Rect dest;
        Rect src;
        Color color;
        bool onlyOnceOpacity = false;
    };

    // Records `draws` into the pool, each textured one through the
    // manager's rectangle or through the pool's general add, then draws the
    // frame (which copies its textures into the atlas).
    RecordedFrame recordDraws(DrawPoolType type, const std::vector<TexturedDraw>& draws, bool general)
    {
        RecordedFrame recorded;
        g_atlas.repaint(type);
        g_atlas.preDraw(type, [&] {
            DrawPool* pool = g_atlas.getCurrentPool();
            for (size_t i = 0; i < draws.size(); ++i) {
                const TexturedDraw& draw = draws[i];
                if (draw.onlyOnceOpacity)
                    pool->setOpacity(0.5f, true);
                if (!draw.texture) {
                    g_atlas.addFilledRect(draw.dest, draw.color);
                } else if (general) {
                    DrawMethod method;
                    method.dest = draw.dest;
                    method.src = draw.src;
                    pool->add(draw.color, draw.texture, method);
                } else {
                    g_atlas.addTexturedRect(draw.dest, draw.texture, draw.src, draw.color);
                }
            }
            recorded.frameHash = pool->getFrameHash().current;
        });
        const auto copy = [](const auto& array) { return std::vector(array.begin(), array.end()); };
        for (const DrawObject& object : g_atlas.get(type)->getPublishedObjects()) {
            RecordedFrame::Object& seen = recorded.objects.emplace_back();
            seen.action = object.isAction();
            if (object.coords) {
                seen.vertices = copy(object.coords->getVertices());
                seen.textureCoords = copy(object.coords->getTextureCoords());
                seen.colors = copy(object.coords->getColors());
                seen.texturing = copy(object.coords->getTexturing());
            }
            seen.color = object.state.color.rgba();
            seen.textureId = object.state.textureId;
            seen.texture = object.state.texture.get();
            seen.hash = object.state.hash;
        }
        const gfxtest::DriverAllocations driver;
        g_atlas.drawPool(type);
        return recorded;
    }

    void expectSameFrame(const RecordedFrame& seen, const RecordedFrame& expected)
    {
        ASSERT_EQ(seen.objects.size(), expected.objects.size());
        for (size_t i = 0; i < seen.objects.size(); ++i) {
            SCOPED_TRACE("object " + std::to_string(i));
            const RecordedFrame::Object& a = seen.objects[i];
            const RecordedFrame::Object& b = expected.objects[i];
            EXPECT_EQ(a.action, b.action);
            EXPECT_EQ(a.vertices, b.vertices);
            EXPECT_EQ(a.textureCoords, b.textureCoords);
            EXPECT_EQ(a.colors, b.colors);
            EXPECT_EQ(a.texturing, b.texturing);
            EXPECT_EQ(a.color, b.color);
            EXPECT_EQ(a.textureId, b.textureId);
            EXPECT_EQ(a.texture, b.texture);
            EXPECT_EQ(a.hash, b.hash);
        }
        EXPECT_EQ(seen.frameHash, expected.frameHash);
    }
}

// A textured rectangle drawn through the manager takes a short way when it
// comes from the atlas and joins the batch before it: it must leave the
// objects, their vertices, texels, colours and texturing weights, and the
// frame hash that the pool's general add leaves, in the information pool
// and in a frame-buffer pool alike.
TEST_F(GraphicsOnDisplay, ATexturedRectangleIsRecordedAsThePoolsGeneralAddRecordsIt)
{
    const PoolScreen screen;
    const TexturePtr name = solidTexture(Size(16, 8), red);
    const TexturePtr bar = solidTexture(Size(8, 8), blue);
    auto own = std::make_shared<Texture>(solidImage(Size(8, 8), green));
    const Color c1(0, 188, 0), c2(255, 113, 0), c3(96, 96, 120);
    struct Case
    {
        const char* what;
        std::vector<TexturedDraw> draws;
    };
    const Case cases[] = {
        { "names and bars in turn",
          { { bar, Rect(1, 2, 8, 4), Rect(0, 0, 8, 4), c1 },
            { name, Rect(0, 0, 16, 8), Rect(0, 0, 16, 8), c1 },
            { bar, Rect(21, 22, 8, 4), Rect(0, 4, 8, 4), c2 },
            { name, Rect(20, 10, 16, 8), Rect(2, 1, 14, 7), c2 },
            { bar, Rect(41, 42, 8, 4), Rect(0, 2, 6, 4), c3 },
            { name, Rect(40, 30, 16, 8), Rect(0, 0, 16, 8), c3 } } },
        { "a fill between",
          { { name, Rect(0, 0, 16, 8), Rect(0, 0, 16, 8), c1 },
            { bar, Rect(1, 2, 8, 4), Rect(0, 0, 8, 4), c2 },
            { nullptr, Rect(5, 5, 9, 9), Rect(), c3 },
            { name, Rect(20, 10, 16, 8), Rect(0, 0, 16, 8), c1 },
            { bar, Rect(21, 22, 8, 4), Rect(0, 0, 8, 4), c2 } } },
        { "a one-shot opacity",
          { { name, Rect(0, 0, 16, 8), Rect(0, 0, 16, 8), c1 },
            { bar, Rect(1, 2, 8, 4), Rect(0, 0, 8, 4), c2 },
            { name, Rect(20, 10, 16, 8), Rect(0, 0, 16, 8), c3, true },
            { bar, Rect(21, 22, 8, 4), Rect(0, 0, 8, 4), c1 },
            { name, Rect(40, 30, 16, 8), Rect(0, 0, 16, 8), c2 } } },
        { "a texture of its own between",
          { { name, Rect(0, 0, 16, 8), Rect(0, 0, 16, 8), c1 },
            { bar, Rect(1, 2, 8, 4), Rect(0, 0, 8, 4), c2 },
            { own, Rect(30, 30, 8, 8), Rect(0, 0, 8, 8), c3 },
            { name, Rect(20, 10, 16, 8), Rect(0, 0, 16, 8), c1 },
            { bar, Rect(21, 22, 8, 4), Rect(0, 0, 8, 4), c2 },
            { name, Rect(40, 30, 16, 8), Rect(0, 0, 16, 8), c3 } } },
        { "an exact repeat",
          { { name, Rect(0, 0, 16, 8), Rect(0, 0, 16, 8), c1 },
            { bar, Rect(1, 2, 8, 4), Rect(0, 0, 8, 4), c2 },
            { bar, Rect(1, 2, 8, 4), Rect(0, 0, 8, 4), c2 },
            { name, Rect(20, 10, 16, 8), Rect(0, 0, 16, 8), c3 } } },
    };
    for (const DrawPoolType type : { DrawPoolType::CREATURE_INFORMATION, DrawPoolType::FOREGROUND }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (type == DrawPoolType::FOREGROUND ? ", foreground" : ", information"));
            recordDraws(type, c.draws, true);
            const TextureAtlasPtr& atlas = g_atlas.get(type)->getAtlas();
            ASSERT_TRUE(atlas);
            ASSERT_TRUE(atlas->placementOf(*name).inAtlas() && atlas->placementOf(*bar).inAtlas()) << "drawn from the atlas from now on";
            const RecordedFrame expected = recordDraws(type, c.draws, true);
            expectSameFrame(recordDraws(type, c.draws, false), expected);
        }
    }
}

// Moved elsewhere in the atlas, a texture drawn through the manager's short
// way is drawn from where it is now, as the general add draws it.
TEST_F(GraphicsOnDisplay, ARectangleIsDrawnFromWhereItsTextureIsNowInTheAtlas)
{
    const PoolScreen screen;
    const DrawPoolType type = DrawPoolType::CREATURE_INFORMATION;
    const TexturePtr name = solidTexture(Size(16, 8), red);
    const TexturePtr bar = solidTexture(Size(8, 8), blue);
    const Color c1(0, 188, 0), c2(255, 113, 0);
    const std::vector<TexturedDraw> draws = { { bar, Rect(1, 2, 8, 4), Rect(0, 0, 8, 4), c1 },
                                              { name, Rect(0, 0, 16, 8), Rect(0, 0, 16, 8), c2 },
                                              { name, Rect(20, 10, 16, 8), Rect(2, 1, 14, 7), c1 } };
    recordDraws(type, draws, true);
    recordDraws(type, draws, false);
    const TextureAtlasPtr& atlas = g_atlas.get(type)->getAtlas();
    const AtlasPlacement before = atlas->placementOf(*name);
    ASSERT_TRUE(before.inAtlas());

    g_atlas.removeTextureFromAtlas(name->getId(), false);
    const TexturePtr other = placeElsewhere(*atlas, name);
    const AtlasPlacement now = atlas->placementOf(*name);
    ASSERT_TRUE(now.inAtlas());
    ASSERT_NE(now.offset, before.offset);

    const RecordedFrame expected = recordDraws(type, draws, true);
    expectSameFrame(recordDraws(type, draws, false), expected);
}

TEST_F(GraphicsOnDisplay, EachFullWindowPassIsTimedWhileStatisticsAreRecordedAndAHandOverEndsTheFrameWait)
{
    const PoolScreen screen;
    g_atlas.waitForFrame(0);
    EXPECT_FALSE(g_atlas.waitForFrame(0));
    g_atlas.preDraw(DrawPoolType::FOREGROUND, [] { g_atlas.addFilledRect(Rect(0, 0, 32, 64), Color(255, 0, 0, 255)); });
    // Were the hand-over not signalled, this would wait its ten seconds out and answer false.
    EXPECT_TRUE(g_atlas.waitForFrame(10000000));

    g_stats.clearAll();
    g_stats.resume();
    PoolScreen::draw();
    g_stats.pause();
    const std::string stats = g_stats.get(2, 50, false);
    g_stats.clearAll();
    for (const char* pass : { "PassClear", "PassFrameBufferForeground", "PassWindowForeground", "PassWindowMap" })
        EXPECT_NE(stats.find(pass), std::string::npos) << pass << " in " << stats;
    EXPECT_EQ(pixel(8, 30), red);
}

TEST_F(GraphicsOnDisplay, APoolCountsItsFramesPreparedTheChangedOnesHandedOverAndThoseDrawn)
{
    const PoolScreen screen;
    const auto record = [](int width) {
        std::thread worker([width] {
            g_atlas.preDraw(DrawPoolType::CREATURE_INFORMATION, [width] { g_atlas.addFilledRect(Rect(0, 0, width, 8), Color(255, 0, 0, 255)); });
        });
        worker.join();
    };
    const auto since = [start = g_atlas.getFrameCounts(DrawPoolType::CREATURE_INFORMATION)] {
        const DrawPoolManager::FrameCounts now = g_atlas.getFrameCounts(DrawPoolType::CREATURE_INFORMATION);
        return std::array<uint32_t, 3>{ now.prepared - start.prepared, now.handedOver - start.handedOver, now.drawn - start.drawn };
    };
    record(8);
    record(8);
    EXPECT_EQ(since(), (std::array<uint32_t, 3>{ 2, 1, 0 })) << "the same frame again is not handed over";
    record(16);
    EXPECT_EQ(since(), (std::array<uint32_t, 3>{ 3, 1, 0 })) << "a change replacing the waiting frame is not counted again";
    PoolScreen::draw();
    EXPECT_EQ(since(), (std::array<uint32_t, 3>{ 3, 1, 1 }));
    PoolScreen::draw();
    record(16);
    EXPECT_EQ(since(), (std::array<uint32_t, 3>{ 4, 1, 1 })) << "nothing new was drawn, and the same frame is not handed over";
    record(24);
    PoolScreen::draw();
    EXPECT_EQ(since(), (std::array<uint32_t, 3>{ 5, 2, 2 }));
    EXPECT_EQ(g_atlas.getFrameCounts(DrawPoolType::LAST).prepared, 0u);
}
