#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <framework/graphics/opengl.h>
#include <gtest/gtest.h>

#include "display/graphics/graphicsfixture.h"
#include "support/nativepng.h"

#include <framework/graphics/framebufferfunctions.h>
#include <framework/graphics/graphics.h>
#include <framework/graphics/image.h>
#include <framework/platform/sdl/sdlwindow.h>
#include <framework/stdext/logger.h>

namespace
{
    SdlWindow& window() { return static_cast<SdlWindow&>(g_window); }

    std::vector<std::string>& infoLog()
    {
        static std::vector<std::string> lines;
        return lines;
    }

    ImagePtr solidImage(int width, int height, uint8_t red)
    {
        auto image = std::make_shared<Image>(Size(width, height), 4);
        for (size_t i = 0; i < image->getPixels().size(); i += 4) {
            image->getPixels()[i] = red;
            image->getPixels()[i + 3] = 255;
        }
        return image;
    }

    class WindowOnDisplay : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            g_logger.setOnLog([](Fw::LogLevel level, std::string_view message, int64_t) {
                if (level == Fw::LogInfo)
                    infoLog().emplace_back(message);
            });
            window().init();
            g_graphics.init();
            g_logger.setOnLog(nullptr);
        }

        static void TearDownTestSuite()
        {
            g_graphics.terminate();
            window().terminate();
        }

        void SetUp() override
        {
            window().setMillisSource([this] { return now; });
            window().setGraphicsPoster([this](PlatformWindow::Task task) { posted.push_back(std::move(task)); });
        }

        void TearDown() override
        {
            runPosted();
            window().setGraphicsPoster(nullptr);
            window().setMillisSource(nullptr);
            window().setOnResize(nullptr);
            window().setOnClose(nullptr);
            window().setOnInputEvent(nullptr);
        }

        void runPosted()
        {
            auto tasks = std::move(posted);
            posted.clear();
            for (auto& task : tasks)
                task();
        }

        // Polls until the condition holds, for at most two seconds.
        template<typename Condition>
        bool pollUntil(Condition condition)
        {
            for (int i = 0; i < 200; ++i) {
                window().poll();
                if (condition())
                    return true;
                SDL_Delay(10);
            }
            return false;
        }

        int64_t now{ 5000 };
        std::vector<PlatformWindow::Task> posted;
    };
}

TEST_F(WindowOnDisplay, OpensHiddenWithACompatibilityContext)
{
    ASSERT_NE(window().getSdlWindow(), nullptr);
    EXPECT_TRUE(SDL_GetWindowFlags(window().getSdlWindow()) & SDL_WINDOW_HIDDEN);
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(window().getSize(), Size(600, 480));
    EXPECT_EQ(window().getPlatformType(), "SDL2-GL");

    EXPECT_TRUE(g_graphics.isAlive());
    EXPECT_FALSE(g_graphics.getVendor().empty());
    EXPECT_FALSE(g_graphics.getRenderer().empty());
    EXPECT_FALSE(g_graphics.getVersion().empty());
    EXPECT_GT(g_graphics.getMaxTextureSize(), 0);
    EXPECT_EQ(g_graphics.getAlphaBits(), 8);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    // The loader ran: a GL 2.0 entry point is there.
    EXPECT_NE(glCreateShader, nullptr);

    const auto& lines = infoLog();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "GPU " + g_graphics.getRenderer()), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "OpenGL " + g_graphics.getVersion()), lines.end());

    GLint major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    EXPECT_GE(std::atof(g_graphics.getVersion().c_str()), 2.1);
}

TEST_F(WindowOnDisplay, EverySetterPostsOneEvent)
{
    const std::vector<std::pair<const char*, std::function<void()>>> setters = {
        { "move", [] { window().move({ 10, 10 }); } },
        { "resize", [] { window().resize({ 640, 480 }); } },
        { "hide", [] { window().hide(); } },
        { "setTitle", [] { window().setTitle("Zerth \xC3\xA9"); } },
        { "setMinimumSize", [] { window().setMinimumSize({ 600, 480 }); } },
        { "setVerticalSync", [] { window().setVerticalSync(false); } },
        { "setIcon", [] { window().setIcon("/nonexistent/icon"); } },
        { "setClipboardText", [] { window().setClipboardText("x"); } },
        { "setTitleBarColor", [] { window().setTitleBarColor(255, 0, 0); } },
        { "setMouseCursor", [] { window().setMouseCursor(1000); } },
        { "restoreMouseCursor", [] { window().restoreMouseCursor(); } },
        { "setSystemCursor", [] { window().setSystemCursor("pointer"); } },
        { "showMouse", [] { window().showMouse(); } },
        { "hideMouse", [] { window().hideMouse(); } },
    };
    for (const auto& [name, call] : setters) {
        call();
        EXPECT_EQ(posted.size(), 1u) << name;
        runPosted();
    }

    window().setFullscreen(true);
    EXPECT_TRUE(window().isFullscreen());
    window().setFullscreen(true);
    EXPECT_EQ(posted.size(), 1u);
    window().setFullscreen(false);
    EXPECT_FALSE(window().isFullscreen());
    EXPECT_EQ(posted.size(), 2u);
    runPosted();

    // Refused by some drivers; the request is recorded all the same.
    window().setVerticalSync(true);
    EXPECT_TRUE(window().isVerticalSync());
    runPosted();
    window().setVerticalSync(false);
    runPosted();
}

TEST_F(WindowOnDisplay, ClipboardIsAnsweredFromTheMainThreadsCopy)
{
    const std::string text = "caf\xC3\xA9 \xE2\x9C\x93 end";
    window().setClipboardText(text);
    // The caller sees its text before the main thread applied it...
    EXPECT_EQ(window().getClipboardText(), text);
    runPosted();
    // ...and the system's after.
    EXPECT_EQ(window().getClipboardText(), text);
    char* system = SDL_GetClipboardText();
    EXPECT_EQ(std::string(system ? system : ""), text);
    SDL_free(system);

    // A change made elsewhere reaches the copy with the clipboard's update
    // event (pushed here: the X server tells no client of its own changes).
    const auto announceChange = [](const char* newText) {
        ASSERT_EQ(SDL_SetClipboardText(newText), 0);
        SDL_Event update{};
        update.type = SDL_CLIPBOARDUPDATE;
        ASSERT_EQ(SDL_PushEvent(&update), 1);
        window().poll();
    };
    announceChange("from another program");
    EXPECT_EQ(window().getClipboardText(), "from another program");

    // A set still on its way is not undone by the update of an earlier change.
    window().setClipboardText("latest");
    announceChange("older");
    EXPECT_EQ(window().getClipboardText(), "latest");
    runPosted();
    EXPECT_EQ(window().getClipboardText(), "latest");
}

TEST_F(WindowOnDisplay, CursorFromImageIsSetAnimatedAndRestored)
{
    auto image = solidImage(8, 8, 200);
    image->addFrame(solidImage(8, 8, 10), 100);
    image->addFrame(solidImage(8, 8, 20), 200);
    image->addFrame(solidImage(8, 8, 30), 100);
    const int id = window().internalLoadMouseCursor(image, { 2, 3 });
    ASSERT_GE(id, 0);
    EXPECT_EQ(window().internalLoadMouseCursor(solidImage(8, 8, 1), { 8, 0 }), -1);

    window().setMouseCursor(id);
    runPosted();
    SDL_Cursor* first = window().getCursorFrame(id, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SDL_GetCursor(), first);
    EXPECT_EQ(window().getCurrentCursor(), first);

    now += 99;
    window().poll();
    EXPECT_EQ(window().getCursorFrameIndex(), 0);
    now += 1;
    window().poll();
    EXPECT_EQ(window().getCursorFrameIndex(), 1);
    EXPECT_EQ(SDL_GetCursor(), window().getCursorFrame(id, 1));
    now += 199;
    window().poll();
    EXPECT_EQ(window().getCursorFrameIndex(), 1);
    now += 1;
    window().poll();
    EXPECT_EQ(window().getCursorFrameIndex(), 2);

    window().restoreMouseCursor();
    runPosted();
    EXPECT_EQ(window().getCurrentCursor(), nullptr);
    EXPECT_NE(SDL_GetCursor(), window().getCursorFrame(id, 2));

    window().setSystemCursor("pointer");
    runPosted();
    SDL_Cursor* hand = window().getCurrentCursor();
    ASSERT_NE(hand, nullptr);
    window().setSystemCursor("Pointer");
    runPosted();
    EXPECT_NE(window().getCurrentCursor(), hand);
    window().restoreMouseCursor();
    runPosted();
}

TEST_F(WindowOnDisplay, ShowResizeAndCloseThroughCallbacks)
{
    std::vector<Size> resizes;
    int closes = 0;
    window().setOnResize([&](const Size& size) { resizes.push_back(size); });
    window().setOnClose([&] { ++closes; });

    window().maximize();
    runPosted();
    EXPECT_TRUE(window().isMaximized());
    window().show();
    runPosted();
    ASSERT_TRUE(pollUntil([] { return window().isVisible(); }));
    EXPECT_FALSE(resizes.empty());

    // Below the minimum size: ignored.
    window().resize({ 100, 700 });
    runPosted();
    window().resize({ 700, 500 });
    runPosted();
    EXPECT_TRUE(pollUntil([&] { return window().getSize() == Size(700, 500); }));
    EXPECT_EQ(resizes.back(), Size(700, 500));

    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = SDL_GetWindowID(window().getSdlWindow());
    SDL_PushEvent(&close);
    EXPECT_TRUE(pollUntil([&] { return closes == 1; }));

    window().hide();
    runPosted();
    EXPECT_TRUE(pollUntil([] { return !window().isVisible(); }));
}

// A turn of the main loop late by more than a key's repeat delay repeats
// only the keys still held once the waiting input is in: a step let go in
// the meantime must not be taken twice.
TEST_F(WindowOnDisplay, AKeyIsRepeatedOnlyWhileItIsStillHeldAfterTheWaitingInput)
{
    std::vector<InputEvent> presses;
    window().setOnInputEvent([&](const InputEvent& event) {
        if (event.type == Fw::KeyPressInputEvent && event.keyCode == Fw::KeyLeft)
            presses.push_back(event);
    });
    const auto push = [](Uint32 type) {
        SDL_Event key{};
        key.type = type;
        key.key.windowID = SDL_GetWindowID(window().getSdlWindow());
        key.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        key.key.keysym.sym = SDLK_LEFT;
        key.key.keysym.scancode = SDL_SCANCODE_LEFT;
        ASSERT_EQ(SDL_PushEvent(&key), 1);
    };

    push(SDL_KEYDOWN);
    window().poll();
    ASSERT_EQ(presses.size(), 1u);
    now += 500;
    push(SDL_KEYUP);
    window().poll();
    EXPECT_EQ(presses.size(), 1u);
    EXPECT_FALSE(window().isKeyPressed(Fw::KeyLeft));

    // Held through the late turn, it repeats.
    push(SDL_KEYDOWN);
    window().poll();
    now += 500;
    window().poll();
    ASSERT_EQ(presses.size(), 3u);
    EXPECT_EQ(presses.back().autoRepeatTicks, 500);
    push(SDL_KEYUP);
    window().poll();
}

TEST_F(WindowOnDisplay, ClearedFrameReadsBack)
{
    glViewport(0, 0, window().getWidth(), window().getHeight());
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();

    const int width = window().getWidth();
    const int height = window().getHeight();
    auto shot = std::make_shared<Image>(Size(width, height), 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, shot->getPixelData());
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const uint8_t* centre = shot->getPixelData() + (size_t(height / 2) * width + width / 2) * 4;
    EXPECT_NEAR(centre[0], 51, 1);
    EXPECT_NEAR(centre[1], 102, 1);
    EXPECT_NEAR(centre[2], 153, 1);
    EXPECT_EQ(centre[3], 255);
    const uint8_t* corner = shot->getPixelData();
    EXPECT_NEAR(corner[2], 153, 1);

    shot->flipVertically();
    testsupport::saveNativePNG(*shot, (std::filesystem::path(BRISQUEL_TEST_BINARY_DIR) / "window_screenshot.png").string());
    window().swapBuffers();
}

// A context with only the EXT extension gets its entry points from the
// window's lookup, and they draw.
TEST_F(WindowOnDisplay, FramebufferEntryPointsFallBackToExt)
{
    const FramebufferFunctions::Lookup lookup = [](const char* name) { return window().getGlProcAddress(name); };
    ASSERT_EQ(FramebufferFunctions::select("GL_ARB_multitexture GL_EXT_framebuffer_object", "2.1 Mesa", lookup),
              FramebufferFunctions::Source::Ext);
    const FramebufferFunctions ext = g_framebufferFunctions;
    EXPECT_EQ(reinterpret_cast<void*>(ext.genFramebuffers), SDL_GL_GetProcAddress("glGenFramebuffersEXT"));
    EXPECT_EQ(reinterpret_cast<void*>(ext.generateMipmap), SDL_GL_GetProcAddress("glGenerateMipmapEXT"));
    EXPECT_NE(ext.bindFramebuffer, FramebufferFunctions::core().bindFramebuffer);

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    GLuint framebuffer = 0;
    ext.genFramebuffers(1, &framebuffer);
    ASSERT_NE(framebuffer, 0u);
    ext.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    ext.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    EXPECT_EQ(ext.checkFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glViewport(0, 0, 4, 4);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    std::array<uint8_t, 4> pixel{};
    glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    EXPECT_EQ(pixel, (std::array<uint8_t, 4>{ 255, 0, 0, 255 }));
    ext.bindFramebuffer(GL_FRAMEBUFFER, 0);
    {
        const gfxtest::DriverAllocations driver;
        ext.generateMipmap(GL_TEXTURE_2D);
    }
    GLint levelWidth = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 2, GL_TEXTURE_WIDTH, &levelWidth);
    EXPECT_EQ(levelWidth, 1);
    ext.deleteFramebuffers(1, &framebuffer);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // This context's own strings choose the exported forms again.
    EXPECT_EQ(FramebufferFunctions::select(g_graphics.getExtensions(), g_graphics.getVersion(), lookup),
              FramebufferFunctions::Source::Core);
    EXPECT_EQ(g_framebufferFunctions.bindFramebuffer, FramebufferFunctions::core().bindFramebuffer);
}

TEST(GraphicsLimits, StoredTextureLimitSurvivesOnlyWhenSmaller)
{
    EXPECT_EQ(Graphics::mergeMaxTextureSize(8192, 16384), 8192);
    EXPECT_EQ(Graphics::mergeMaxTextureSize(-1, 16384), 16384);
    EXPECT_EQ(Graphics::mergeMaxTextureSize(32768, 16384), 16384);
}

TEST_F(WindowOnDisplay, FatalBoxIsSkippedUnderTest)
{
    // Would block on a modal box if shown.
    window().displayFatalError("not shown");
    SUCCEED();
}
