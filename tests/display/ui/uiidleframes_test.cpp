#include <memory>

#include "uidisplaysupport.h"

#include <framework/graphics/fontmanager.h>
#include <framework/ui/uitextedit.h>
#include <framework/ui/uiwidget.h>

namespace
{
    using namespace uidisplay;

    void writeIdleFont(testsupport::TempWorkDir& work)
    {
        Image sheet(Size(128, 112), 4);
        std::fill(sheet.getPixels().begin(), sheet.getPixels().end(), uint8_t(255));
        work.write("idleblocks.png", sheet.encodePNG());
        work.write("idleblocks.qvfont", "Font\n  name: idleblocks\n  texture: idleblocks.png\n  glyph-size: 8 8\n  height: 8\n"
                                        "  space-width: 6\n  fixed-glyph-width: 6\n");
    }
}

class IdleFrames : public GraphicsOnDisplay
{
protected:
    // The game loop at 60 frames a second on the test's clock: the interface
    // is prepared whenever its pool asks, the window drawn whenever its
    // picture changed. Answers the frames drawn.
    static int runSeconds(int seconds)
    {
        int drawn = 0;
        for (int elapsed = 0; elapsed < seconds * 1000; elapsed += 16) {
            advance(16);
            g_dispatcher.poll();
            if (g_atlas.canRepaint(DrawPoolType::FOREGROUND) && !g_atlas.hasPendingFrame(DrawPoolType::FOREGROUND))
                g_ui.render();
            if (g_atlas.needsDraw()) {
                uidisplay::Screen::draw();
                ++drawn;
            }
        }
        return drawn;
    }
};

TEST_F(IdleFrames, AnUnchangedWindowIsNotDrawnAgainButABlinkingCursorIs)
{
    writeIdleFont(*work);
    const uidisplay::Screen screen;
    const uidisplay::ToolkitScope toolkit;
    luafunctions::registerUiTextEdit();
    g_fonts.init();
    ASSERT_TRUE(g_fonts.importFont("/idleblocks"));
    auto label = std::make_shared<UIWidget>();
    g_ui.getRootWidget()->addChild(label);
    label->setRect(Rect(10, 10, 60, 12));
    label->setBackgroundColor(Color(40, 40, 90, 255));
    label->setFont("idleblocks");
    label->setText("idle");
    auto edit = std::make_shared<UITextEdit>();
    g_ui.getRootWidget()->addChild(edit);
    edit->setRect(Rect(10, 40, 100, 12));
    edit->setFont("idleblocks");
    edit->setText("abc");

    EXPECT_GE(runSeconds(1), 1) << "the first picture is drawn";
    EXPECT_EQ(runSeconds(10), 0) << "nothing changed in ten seconds";

    // The cursor shows and hides every cycle: each change is one frame.
    edit->focus();
    const int blinking = runSeconds(10);
    const int changes = static_cast<int>(2 * 10000 / UITextEdit::BlinkCycleMillis);
    EXPECT_GE(blinking, changes - 3);
    EXPECT_LE(blinking, changes + 3);

    edit->destroy();
    label->destroy();
}
