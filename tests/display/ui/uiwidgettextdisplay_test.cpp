#include <array>
#include <filesystem>
#include <fstream>
#include <memory>

#include "../graphics/graphicsfixture.h"

#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/fontmanager.h>
#include <framework/graphics/framebuffer.h>
#include <framework/graphics/image.h>
#include <framework/ui/uiwidget.h>

namespace
{
    // Rows of the 64 × 64 target count from its bottom.
    std::array<int, 4> labelPixel(int x, int y)
    {
        std::array<uint8_t, 4> rgba{};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, 63 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return { rgba[0], rgba[1], rgba[2], rgba[3] };
    }

    // A font whose every glyph is a solid 6 × 8 block.
    void writeBlockFont(const std::filesystem::path& dir)
    {
        Image sheet(Size(128, 112), 4);
        std::fill(sheet.getPixels().begin(), sheet.getPixels().end(), uint8_t(255));
        std::ofstream(dir / "blocksheet.png", std::ios::binary) << sheet.encodePNG();
        std::ofstream(dir / "blocks.qvfont") << "Font\n  name: blocks\n  texture: blocksheet.png\n  glyph-size: 8 8\n  height: 8\n"
                                                "  space-width: 6\n  fixed-glyph-width: 6\n";
    }
}

// A label at (10, 20) of 30 × 12, its text top left: "AB" in the widget colour,
// then coloured "A" green and "B" in the widget colour.
TEST_F(GraphicsOnDisplay, ALabelDrawsItsTextInItsColours)
{
    writeBlockFont(work->path());
    g_fonts.init();
    ASSERT_TRUE(g_fonts.importFont("/blocks"));
    g_graphics.setViewportSize(Size(64, 64));
    g_atlas.init(0);
    g_atlas.resizeForeground(Size(64, 64), 1.0f);
    auto target = std::make_shared<FrameBuffer>();
    target->resize(Size(64, 64));
    target->bind();

    auto label = std::make_shared<UIWidget>();
    label->setRect(Rect(10, 20, 30, 12));
    label->setTextAlign(Fw::AlignTopLeft);
    label->setColor(Color(255, 0, 0));
    const auto drawLabel = [&] {
        g_atlas.repaint(DrawPoolType::FOREGROUND);
        g_atlas.preDraw(DrawPoolType::FOREGROUND, [&] { label->draw(label->getRect(), DrawPoolType::FOREGROUND); });
        const gfxtest::DriverAllocations driver;
        g_atlas.draw();
    };
    const auto near = [](const std::array<int, 4>& pixel, const std::array<int, 3>& rgb) {
        return std::abs(pixel[0] - rgb[0]) <= 2 && std::abs(pixel[1] - rgb[1]) <= 2 && std::abs(pixel[2] - rgb[2]) <= 2;
    };

    label->setText("AB");
    drawLabel();
    for (int y = 16; y < 36; ++y) {
        for (int x = 6; x < 44; ++x) {
            const bool inked = x >= 10 && x < 22 && y >= 20 && y < 28;
            EXPECT_TRUE(near(labelPixel(x, y), inked ? std::array<int, 3>{ 255, 0, 0 } : std::array<int, 3>{ 0, 0, 0 })) << x << "," << y;
        }
    }

    label->setColoredText("{A, #00ff00}B");
    drawLabel();
    EXPECT_TRUE(near(labelPixel(12, 24), { 0, 255, 0 }));
    EXPECT_TRUE(near(labelPixel(18, 24), { 255, 0, 0 }));
    // The uncoloured piece follows the widget colour; the coloured one keeps its own.
    label->setColor(Color(0, 0, 255));
    drawLabel();
    EXPECT_TRUE(near(labelPixel(12, 24), { 0, 255, 0 }));
    EXPECT_TRUE(near(labelPixel(18, 24), { 0, 0, 255 }));

    label->destroy();
    target->release();
    g_atlas.terminate();
    g_fonts.terminate();
    EXPECT_TRUE(gfxtest::logged().empty());
}
