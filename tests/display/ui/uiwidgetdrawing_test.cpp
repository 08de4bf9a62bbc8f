#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "uidisplaysupport.h"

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
    using namespace uidisplay;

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
}

TEST_F(GraphicsOnDisplay, StyledWidgetsFromAFileAreDrawnWhereTheirStylesPutThem)
{
    work->write("drawing.qvui", DrawingUI);
    work->write("frame.png", framePicture());
    const uidisplay::Screen screen;
    const uidisplay::ToolkitScope toolkit;
    const UIWidgetPtr panel = g_ui.displayUI("/drawing.qvui");
    ASSERT_NE(panel, nullptr);
    g_dispatcher.poll();

    g_ui.render();
    uidisplay::Screen::draw();
    const Image frame = uidisplay::Screen::read();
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
        const Rgb seen = uidisplay::at(frame, probe.at.x, probe.at.y);
        EXPECT_TRUE(uidisplay::near(seen, probe.color)) << probe.what << " at (" << probe.at.x << ", " << probe.at.y << "): " << seen[0] << " "
                                             << seen[1] << " " << seen[2];
    }
    EXPECT_EQ(uidisplay::extentOf(frame, blue), Rect(10, 10, 100, 60)) << "the border outlines the panel";
    EXPECT_EQ(uidisplay::extentOf(frame, green), Rect(30, 20, 40, 30)) << "the picture's frame fills its widget";
    EXPECT_EQ(uidisplay::extentOf(frame, white), Rect(32, 22, 36, 26)) << "the centre repeats inside the frame";
    EXPECT_FALSE(uidisplay::extentOf(frame, yellow).isValid()) << "the hidden widget leaves no pixel";
}
