#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../graphics/graphicsfixture.h"

#include <framework/core/resourcefilesystem.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/framebuffer.h>
#include <framework/graphics/image.h>
#include <framework/graphics/painter.h>
#include <framework/luaengine/luainterface.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/qvml/qvmldocument.h>
#include <framework/ui/uimanager.h>
#include <framework/ui/uiwidget.h>

#include "support/nativepng.h"

namespace
{
    constexpr int ScreenWidth = 160;
    constexpr int ScreenHeight = 120;

    using Rgb = std::array<int, 3>;
    constexpr Rgb black{ 0, 0, 0 };
    constexpr Rgb red{ 255, 0, 0 };
    constexpr Rgb blue{ 0, 0, 255 };
    constexpr Rgb green{ 0, 255, 0 };
    constexpr Rgb white{ 255, 255, 255 };
    constexpr Rgb yellow{ 255, 255, 0 };

    // A panel with a background and a border, a bordered picture inside it, a
    // hidden widget and a half transparent one.
    const char* const DrawingUI = R"(UIWidget
  id: panel
  rect: 10 10 100 60
  background-color: #ff0000
  border-width: 2
  border-color: #0000ff
  UIWidget
    id: picture
    rect: 30 20 40 30
    image-source: frame.png
    image-border: 2
  UIWidget
    id: hidden
    rect: 80 40 20 20
    background-color: #ffff00
    visible: false
  UIWidget
    id: faded
    rect: 80 15 20 10
    background-color: #ffffff
    opacity: 0.5
)";

    // A 6 x 6 picture: a green frame two pixels wide around a white centre.
    std::string framePicture()
    {
        std::vector<uint8_t> pixels(6 * 6 * 4, 255);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x)
                if (x < 2 || x > 3 || y < 2 || y > 3) {
                    uint8_t* p = &pixels[static_cast<size_t>((y * 6 + x) * 4)];
                    p[0] = 0;
                    p[2] = 0;
                }
        return Image(Size(6, 6), 4, pixels.data()).encodePNG();
    }

    // The widget toolkit over the scratch directory, with the Lua state it makes widgets through.
    class ToolkitScope
    {
    public:
        ToolkitScope()
        {
            g_lua.init();
            g_lua.setFileSystem(&m_files);
            QVMLDocument::setFileSystem(&m_files);
            luafunctions::registerUi();
            g_dispatcher.init();
            g_ui.init();
            g_ui.resize(Size(ScreenWidth, ScreenHeight));
        }
        ~ToolkitScope()
        {
            g_ui.terminate();
            g_dispatcher.poll();
            QVMLDocument::setFileSystem(nullptr);
            g_lua.terminate();
            g_lua.setFileSystem(nullptr);
        }
        ToolkitScope(const ToolkitScope&) = delete;
        ToolkitScope& operator=(const ToolkitScope&) = delete;

    private:
        ResourceFileSystem m_files;
    };

    // The pools draw into this frame buffer, which is read back afterwards.
    class Screen
    {
    public:
        Screen()
        {
            g_graphics.setViewportSize(Size(ScreenWidth, ScreenHeight));
            g_atlas.init(0);
            g_atlas.resizeForeground(Size(ScreenWidth, ScreenHeight), 1.0f);
            m_target->resize(Size(ScreenWidth, ScreenHeight));
            m_target->bind();
            g_painter->clear(Color::black);
        }
        ~Screen()
        {
            m_target->release();
            g_atlas.terminate();
        }
        Screen(const Screen&) = delete;
        Screen& operator=(const Screen&) = delete;

        static void draw()
        {
            const gfxtest::DriverAllocations driver;
            g_atlas.draw();
        }

        // The frame upright: row 0 is the top of the screen.
        static Image read()
        {
            Image image(Size(ScreenWidth, ScreenHeight), 4);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, ScreenWidth, ScreenHeight, GL_RGBA, GL_UNSIGNED_BYTE, image.getPixels().data());
            image.flipVertically();
            return image;
        }

    private:
        std::shared_ptr<FrameBuffer> m_target = std::make_shared<FrameBuffer>();
    };

    Rgb at(const Image& image, int x, int y)
    {
        const uint8_t* p = &image.getPixels()[static_cast<size_t>((y * image.getWidth() + x) * 4)];
        return { p[0], p[1], p[2] };
    }

    bool near(const Rgb& a, const Rgb& b)
    {
        for (size_t i = 0; i < 3; ++i)
            if (std::abs(a[i] - b[i]) > 8)
                return false;
        return true;
    }

    // The smallest rectangle holding every pixel of the colour.
    Rect extentOf(const Image& image, const Rgb& color)
    {
        int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (near(at(image, x, y), color)) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                    right = std::max(right, x);
                    bottom = std::max(bottom, y);
                }
        return Rect::fromEdges(left, top, right, bottom);
    }
}

TEST_F(GraphicsOnDisplay, StyledWidgetsFromAFileAreDrawnWhereTheirStylesPutThem)
{
    work->write("drawing.qvui", DrawingUI);
    work->write("frame.png", framePicture());
    const Screen screen;
    const ToolkitScope toolkit;
    const UIWidgetPtr panel = g_ui.displayUI("/drawing.qvui");
    ASSERT_NE(panel, nullptr);
    g_dispatcher.poll();

    g_ui.render();
    Screen::draw();
    const Image frame = Screen::read();
    const std::filesystem::path output = std::filesystem::path(BRISQUEL_TEST_BINARY_DIR) / "test-output";
    std::filesystem::create_directories(output);
    testsupport::saveNativePNG(frame, (output / "uiwidgetdrawing.png").string());

    struct Probe
    {
        const char* what;
        Point at;
        Rgb color;
    };
    const Probe probes[] = {
        { "border, top-left corner", { 10, 10 }, blue },
        { "border, left strip inner column", { 11, 40 }, blue },
        { "background just inside the border", { 12, 40 }, red },
        { "border, right strip", { 108, 40 }, blue },
        { "border, bottom-right corner", { 109, 69 }, blue },
        { "background near the bottom-right", { 107, 67 }, red },
        { "picture frame, top-left", { 30, 20 }, green },
        { "picture frame, inner edge", { 31, 35 }, green },
        { "picture centre", { 50, 35 }, white },
        { "picture centre next to the frame", { 32, 22 }, white },
        { "picture frame, bottom-right", { 69, 49 }, green },
        { "hidden widget", { 90, 50 }, red },
        { "half transparent white over the red background", { 90, 20 }, { 255, 128, 128 } },
        { "right of the panel", { 140, 20 }, black },
        { "outside every widget", { 5, 100 }, black },
    };
    for (const Probe& probe : probes) {
        const Rgb seen = at(frame, probe.at.x, probe.at.y);
        EXPECT_TRUE(near(seen, probe.color)) << probe.what << " at (" << probe.at.x << ", " << probe.at.y << "): " << seen[0] << " "
                                             << seen[1] << " " << seen[2];
    }
    EXPECT_EQ(extentOf(frame, blue), Rect(10, 10, 100, 60)) << "the border outlines the panel";
    EXPECT_EQ(extentOf(frame, green), Rect(30, 20, 40, 30)) << "the picture's frame fills its widget";
    EXPECT_EQ(extentOf(frame, white), Rect(32, 22, 36, 26)) << "the centre repeats inside the frame";
    EXPECT_FALSE(extentOf(frame, yellow).isValid()) << "the hidden widget leaves no pixel";
}
