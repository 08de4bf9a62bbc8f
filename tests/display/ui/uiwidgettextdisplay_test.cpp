#include <filesystem>
#include <string>

#include "uidisplaysupport.h"

#include <framework/graphics/fontmanager.h>
#include <framework/ui/uiqrcode.h>
#include <framework/ui/uiwidget.h>

#include "support/nativepng.h"

namespace
{
    using namespace uidisplay;

    // A font whose every glyph is a solid 6 x 8 block, so text ink is exact rectangles.
    void writeBlockFont(testsupport::TempWorkDir& work)
    {
        Image sheet(Size(128, 112), 4);
        std::fill(sheet.getPixels().begin(), sheet.getPixels().end(), uint8_t(255));
        work.write("blocksheet.png", sheet.encodePNG());
        work.write("blocks.qvfont", "Font\n  name: blocks\n  texture: blocksheet.png\n  glyph-size: 8 8\n  height: 8\n"
                                    "  space-width: 6\n  fixed-glyph-width: 6\n");
    }

    // A red label at the top left of its box, a blue one centred in its box,
    // and a QR code whose image colour tints its light modules green.
    const char* const TextUI = R"(UIWidget
  id: screen
  rect: 0 0 160 120
  UIWidget
    id: left
    rect: 10 20 30 12
    font: blocks
    color: #ff0000
    text-align: top-left
    text: AB
  UIWidget
    id: centred
    rect: 10 50 40 20
    font: blocks
    color: #0000ff
    text-align: center
    text: ABC
  UIQrCode
    id: code
    pos: 120 10
    image-color: #00ff00
    code: abc
)";
}

TEST_F(GraphicsOnDisplay, LabelsAndAQrCodeDrawTheirPixels)
{
    writeBlockFont(*work);
    work->write("text.qvui", TextUI);
    const uidisplay::Screen screen;
    const uidisplay::ToolkitScope toolkit;
    g_fonts.init();
    ASSERT_TRUE(g_fonts.importFont("/blocks"));
    // Until the first draw uploads the sheet, its pixels stay in their file.
    const BitmapFontPtr blocks = g_fonts.getFont("blocks");
    ASSERT_TRUE(blocks && blocks->getTexture());
    EXPECT_FALSE(blocks->getTexture()->hasImage());
    const UIWidgetPtr panel = g_ui.displayUI("/text.qvui");
    ASSERT_NE(panel, nullptr);
    g_dispatcher.poll();

    g_ui.render();
    uidisplay::Screen::draw();
    const Image frame = uidisplay::Screen::read();
    const std::filesystem::path output = std::filesystem::path(BRISQUEL_TEST_BINARY_DIR) / "test-output";
    std::filesystem::create_directories(output);
    testsupport::saveNativePNG(frame, (output / "uiwidgettext.png").string());

    // Two 6-pixel glyphs from the box's corner; three centred in 40 x 20.
    EXPECT_EQ(uidisplay::extentOf(frame, red), Rect(10, 20, 12, 8));
    EXPECT_EQ(uidisplay::extentOf(frame, blue), Rect(21, 56, 18, 8));
    EXPECT_TRUE(uidisplay::near(uidisplay::at(frame, 15, 24), red));
    EXPECT_TRUE(uidisplay::near(uidisplay::at(frame, 25, 24), black)) << "right of the text inside the label";

    // The code is drawn module for module as the image service makes it, at 23 x 23.
    const UIWidgetPtr code = panel->getChildById("code");
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->getRect(), Rect(120, 10, 23, 23));
    const ImagePtr expected = Image::fromQRCode("abc", 1);
    ASSERT_NE(expected, nullptr);
    int wrong = 0;
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 23; ++x) {
            const bool dark = uidisplay::at(*expected, x, y)[0] == 0;
            if (!uidisplay::near(uidisplay::at(frame, 120 + x, 10 + y), dark ? black : green))
                ++wrong;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(uidisplay::extentOf(frame, green), Rect(120, 10, 23, 23)) << "the quiet zone lines the code";

    g_fonts.terminate();
    EXPECT_TRUE(gfxtest::logged().empty());
}
