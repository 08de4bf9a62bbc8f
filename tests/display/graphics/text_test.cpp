#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include <framework/graphics/bitmapfont.h>
#include <framework/graphics/cachedtext.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/fontmanager.h>
#include <framework/graphics/framebuffer.h>
#include <framework/graphics/painter.h>
#include <framework/graphics/particlemanager.h>
#include <framework/graphics/textureatlas.h>
#include <framework/qvml/qvmldocument.h>

#include "framework/graphics/pngfixtures.h"
#include "graphicsfixture.h"
#include "informationframe.h"

namespace
{
    // GL rows count from the bottom of the 64 × 32 target.
    std::array<int, 4> screenPixel(int x, int y)
    {
        std::array<uint8_t, 4> rgba{};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, 31 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return { rgba[0], rgba[1], rgba[2], rgba[3] };
    }

    // One still 8 x 8 particle of a type with the given extra keys, emitted at
    // (40, 20) and stepped once on a clock the caller holds.
    ParticleEffectPtr stillParticle(const std::string& typeKeys, float& now)
    {
        now = 0;
        g_particles.setClock([&now] { return now; });
        g_particles.importTypes(QVMLDocument::parseText(
            "Particle\n  name: block\n  size: 8 8\n  duration: -1\n  velocity: 0\n  acceleration: 0\n  position-radius: 0\n" + typeKeys +
                "Effect\n  name: still\n  System\n    Emitter\n      position: 40 20\n      particle-type: block\n"
                "      burst-count: 1\n      burst-rate: 0\n",
            "/display.qvps"));
        const ParticleEffectPtr effect = g_particles.createEffect("still");
        now = 0.02f;
        g_particles.update();
        return effect;
    }

    void drawText(const BitmapFont& font, const std::string& text, const Rect& dest, const Color& color)
    {
        std::vector<Point> positions;
        Size box;
        font.layoutGlyphs(text, BitmapFont::AlignTopLeft, positions, &box);
        CoordsBuffer coords;
        font.fillCoordsBuffer(coords, text, box, BitmapFont::AlignTopLeft, dest, positions);
        const gfxtest::DriverAllocations driver;
        font.getTexture()->create();
        g_painter->setTexture(font.getTexture().get());
        g_painter->setColor(color);
        g_painter->drawCoords(coords, GL_TRIANGLES);
        g_painter->setTexture(nullptr);
    }
}

// A sheet whose "A" is a 4 × 6 block with a clear left column and "B" a solid
// 4 × 6 block: "AB" in red must come out as exactly those pixels.
TEST_F(GraphicsOnDisplay, ALineOfBitmapTextDrawsItsGlyphPixels)
{
    auto sheet = std::make_shared<Image>(Size(64, 96), 4);
    const auto opaque = [&](int x, int y) {
        uint8_t* p = sheet->getPixelData() + (size_t(y) * 64 + size_t(x)) * 4;
        p[0] = p[1] = p[2] = p[3] = 255;
    };
    auto font = std::make_shared<BitmapFont>("blocks");
    font->setGlyphHeight(6);
    font->setGlyphSpacing(Size(1, 0));
    font->setTexture(std::make_shared<Texture>(sheet));
    for (const int code : { int('A'), int('B') }) {
        const Point cell((code % 16) * 4, (code / 16) * 6);
        for (int y = 0; y < 6; ++y)
            for (int x = code == 'A' ? 1 : 0; x < 4; ++x)
                opaque(cell.x + x, cell.y + y);
        font->setGlyph(code, Rect(cell.x, cell.y, 4, 6), Size(4, 6), Point(0, 0), 4);
    }

    auto target = std::make_shared<FrameBuffer>();
    target->resize(Size(64, 32));
    target->bind();
    drawText(*font, "AB", Rect(10, 5, 40, 20), Color(255, 0, 0));
    int inked = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool inA = x >= 11 && x < 14 && y >= 5 && y < 11;
            const bool inB = x >= 15 && x < 19 && y >= 5 && y < 11;
            const auto pixel = screenPixel(x, y);
            if (inA || inB) {
                EXPECT_NEAR(pixel[0], 255, 2) << x << "," << y;
                EXPECT_NEAR(pixel[1], 0, 2) << x << "," << y;
                ++inked;
            } else {
                EXPECT_NEAR(pixel[0], 0, 2) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(inked, 3 * 6 + 4 * 6);
    target->release();
    EXPECT_TRUE(gfxtest::logged().empty());
}

// DejaVu Sans at 14 px: the ink of "Zerth" lies inside its text box and covers a plausible share of it.
TEST_F(GraphicsOnDisplay, ATrueTypeLineDrawsInsideItsBox)
{
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::ofstream(work->path() / "DejaVuSans.ttf", std::ios::binary) << bytes.str();
    g_fonts.init();
    const std::string name = g_fonts.importTTFFont("DejaVuSans.ttf", 14);
    ASSERT_EQ(name, "DejaVuSans_14");
    const BitmapFontPtr font = g_fonts.getFont(name);
    const Size box = font->measureText("Zerth");

    auto target = std::make_shared<FrameBuffer>();
    target->resize(Size(64, 32));
    target->bind();
    drawText(*font, "Zerth", Rect(2, 2, 60, 28), Color::white);
    int inked = 0;
    int outside = 0;
    int brightest = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            const int value = screenPixel(x, y)[0];
            if (value < 16)
                continue;
            brightest = std::max(brightest, value);
            if (x >= 2 && x < 2 + box.width() && y >= 2 && y < 2 + box.height())
                ++inked;
            else
                ++outside;
        }
    }
    target->release();
    g_fonts.terminate();
    EXPECT_EQ(outside, 0);
    EXPECT_GT(brightest, 240);
    EXPECT_GT(inked, box.width() * box.height() / 10);
    EXPECT_LT(inked, box.width() * box.height() / 2);
}

// Text and a particle recorded through a draw pool, then replayed into a frame
// buffer on the main thread: a red "B" block and an 8 × 8 green particle.
TEST_F(GraphicsOnDisplay, TextAndAParticleEffectRecordedInAPoolDrawTheirPixels)
{
    auto sheet = std::make_shared<Image>(Size(64, 96), 4);
    std::fill(sheet->getPixels().begin(), sheet->getPixels().end(), uint8_t(255));
    auto font = std::make_shared<BitmapFont>("solid");
    font->setGlyphHeight(6);
    font->setGlyphSpacing(Size(0, 0));
    font->setTexture(std::make_shared<Texture>(sheet));
    font->setGlyph('B', Rect(8, 24, 4, 6), Size(4, 6), Point(0, 0), 4);

    float now = 0;
    const ParticleEffectPtr effect = stillParticle("  colors: #00ff00ff\n", now);
    ASSERT_TRUE(effect);

    g_atlas.init(32);
    auto target = std::make_shared<FrameBuffer>();
    target->resize(Size(64, 32));
    target->bind();
    {
        const gfxtest::DriverAllocations driver;
        g_atlas.preDraw(DrawPoolType::CREATURE_INFORMATION, [&] {
            font->drawText("B", Rect(10, 5, 20, 10), Color(255, 0, 0));
            effect->render();
        });
        g_atlas.drawPool(DrawPoolType::CREATURE_INFORMATION);
    }
    int red = 0;
    int green = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            const auto pixel = screenPixel(x, y);
            const bool inText = x >= 10 && x < 14 && y >= 5 && y < 11;
            const bool inParticle = x >= 36 && x < 44 && y >= 16 && y < 24;
            if (pixel[0] > 200 && pixel[1] < 50)
                red += inText ? 1 : 1000;
            if (pixel[1] > 200 && pixel[0] < 50)
                green += inParticle ? 1 : 1000;
        }
    }
    target->release();
    g_atlas.terminate();
    g_particles.terminate();
    g_particles.setClock(nullptr);
    EXPECT_EQ(red, 4 * 6);
    EXPECT_EQ(green, 8 * 8);
}

// A particle type with a picture draws the picture, tinted by its colour, both
// through the texture atlas and straight from the texture's own name: the
// smoothing and mipmaps set while loading must leave the texture complete.
TEST_F(GraphicsOnDisplay, ATexturedParticleDrawsItsPicture)
{
    std::vector<uint8_t> blue(size_t(8) * 8 * 4, 0);
    for (size_t i = 0; i < blue.size(); i += 4) {
        blue[i + 2] = 255;
        blue[i + 3] = 255;
    }
    std::ofstream(work->path() / "bluedot.png", std::ios::binary) << pngfixtures::rgba(8, 8, blue);

    for (const int atlasSize : { 256, 0 }) {
        SCOPED_TRACE(atlasSize);
        g_textures.clearCache();
        float now = 0;
        const ParticleEffectPtr effect = stillParticle("  colors: #ffffffff\n  texture: /bluedot.png\n", now);
        ASSERT_TRUE(effect);
        g_graphicsDispatcher.poll();

        g_atlas.init(atlasSize);
        auto target = std::make_shared<FrameBuffer>();
        target->resize(Size(64, 32));
        target->bind();
        {
            const gfxtest::DriverAllocations driver;
            g_atlas.preDraw(DrawPoolType::CREATURE_INFORMATION, [&] { effect->render(); });
            g_atlas.drawPool(DrawPoolType::CREATURE_INFORMATION);
        }
        int inside = 0;
        int outside = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 64; ++x) {
                const auto pixel = screenPixel(x, y);
                const bool inParticle = x >= 36 && x < 44 && y >= 16 && y < 24;
                if (pixel[2] > 200 && pixel[0] < 50 && pixel[1] < 50)
                    (inParticle ? inside : outside) += 1;
            }
        }
        target->release();
        g_atlas.terminate();
        g_particles.terminate();
        g_particles.setClock(nullptr);
        EXPECT_EQ(inside, 8 * 8);
        EXPECT_EQ(outside, 0);
    }
}

// A name drawn every frame is one quad of a picture painted once from the
// font's sheet. An outlined TrueType name in a health colour over a grey
// ground, recorded through the creature-information pool, must show the
// pixels its glyph quads show: on the frame that uploads the picture, and
// on the next, when the picture is drawn from the pool's atlas. Both are
// drawn unscaled at whole pixels, so only rounding may differ (2 of 255).
TEST_F(GraphicsOnDisplay, ANameDrawnAsAPictureShowsThePixelsOfItsGlyphs)
{
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::ofstream(work->path() / "DejaVuSans.ttf", std::ios::binary) << bytes.str();
    g_fonts.init();
    const std::string name = g_fonts.importTTFFont("DejaVuSans.ttf", 12, 1, Color::black);
    const BitmapFontPtr font = g_fonts.getFont(name);
    ASSERT_TRUE(font && font->hasSheetImage());

    constexpr int Width = 96, Height = 32;
    const Color green(0, 188, 0);
    g_atlas.init(32);
    const auto frame = [&](CachedText& text, const Rect& place) {
        return gfxtest::informationFrame(Size(Width, Height), [&] { text.draw(place, green); });
    };

    // Centred in a wider rectangle, where the outline past the text box
    // shows; and in a rectangle of the text's size, as a creature's name is,
    // which cuts it.
    struct Placement
    {
        const char* name;
        bool ownSize;
        int align;
    };
    for (const Placement& placement : { Placement{ "in a wider rectangle", false, CachedText::DefaultAlign },
                                        Placement{ "in its own size", true, BitmapFont::AlignHorizontalCenter | 4 } }) {
        SCOPED_TRACE(placement.name);
        CachedText glyphs, picture;
        for (CachedText* text : { &glyphs, &picture }) {
            text->setFont(font);
            text->setAlign(placement.align);
            text->setText("Zerth Rat");
        }
        picture.setDrawnAsPicture(true);
        const Rect place = placement.ownSize ? Rect(Point(20, 8), glyphs.getTextSize()) : Rect(3, 5, 90, 22);
        const std::vector<uint8_t> expected = frame(glyphs, place);
        ASSERT_FALSE(glyphs.getPicture());
        // Ink in the colour and an outline darker than the ground: the comparison is not of two empty frames.
        int inked = 0, outlined = 0;
        for (size_t i = 0; i < expected.size(); i += 4) {
            inked += expected[i + 1] > 160 && expected[i] < 40;
            outlined += expected[i] < 40 && expected[i + 1] < 40;
        }
        EXPECT_GT(inked, 20);
        EXPECT_GT(outlined, 20);

        for (const char* pass : { "uploaded", "from the atlas" }) {
            SCOPED_TRACE(pass);
            const std::vector<uint8_t> seen = frame(picture, place);
            ASSERT_TRUE(picture.getPicture());
            int differing = 0;
            for (size_t i = 0; i < seen.size(); ++i)
                differing += std::abs(int(seen[i]) - int(expected[i])) > 2;
            EXPECT_EQ(differing, 0);
        }
        const TextureAtlasPtr& atlas = g_atlas.get(DrawPoolType::CREATURE_INFORMATION)->getAtlas();
        ASSERT_TRUE(atlas);
        EXPECT_TRUE(atlas->placementOf(*picture.getPicture()).inAtlas()) << "placed by the first frame, so the second drew from the atlas";
    }
    g_atlas.terminate();
    g_fonts.terminate();
}
