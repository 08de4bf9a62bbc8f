#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/nativepng.h"
#include <unistd.h>

#include <framework/graphics/image.h>
#include <framework/platform/mouse.h>
#include <framework/stdext/logger.h>

#include "fakewindow.h"

namespace
{
    class MouseCursors : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            dir = std::filesystem::temp_directory_path() / ("mouse_test_" + std::to_string(::getpid()));
            std::filesystem::create_directories(dir);
            testsupport::saveNativePNG(Image(Size(4, 4)), (dir / "arrow.png").string());
            mouse.setWindow(&window);
            g_logger.setOnLog([this](Fw::LogLevel level, std::string_view message, int64_t) {
                if (level >= Fw::LogError)
                    errors.emplace_back(message);
            });
        }

        void TearDown() override
        {
            g_logger.setOnLog(nullptr);
            std::filesystem::remove_all(dir);
        }

        std::string file(const char* name) const { return (dir / name).string(); }

        void addCursors(std::initializer_list<const char*> names)
        {
            for (const char* name : names)
                mouse.addCursor(name, file("arrow.png"), { 1, 1 });
        }

        std::filesystem::path dir;
        FakeWindow window;
        Mouse mouse;
        std::vector<std::string> errors;
    };
}

TEST_F(MouseCursors, PopRemovesTheLastOccurrenceOfAName)
{
    addCursors({ "a", "b" });
    ASSERT_TRUE(mouse.pushCursor("a"));
    ASSERT_TRUE(mouse.pushCursor("b"));
    ASSERT_TRUE(mouse.pushCursor("a"));
    mouse.popCursor("a");
    EXPECT_EQ(mouse.getCursorStack(), (std::deque<int>{ 0, 1 }));
    EXPECT_EQ(window.shownCursors.back(), mouse.getCursorId("b"));
    EXPECT_TRUE(mouse.isCursorChanged());
}

TEST_F(MouseCursors, PoppingTheLastShowsDefaultOrTheSystemArrow)
{
    addCursors({ "a" });
    mouse.popCursor("");
    EXPECT_TRUE(window.shownCursors.empty());

    mouse.pushCursor("a");
    mouse.popCursor("unknown");
    EXPECT_FALSE(mouse.isCursorChanged());
    EXPECT_EQ(window.shownCursors.back(), -1);

    addCursors({ "default" });
    mouse.pushCursor("a");
    mouse.popCursor("a");
    EXPECT_EQ(window.shownCursors.back(), mouse.getCursorId("default"));
}

TEST_F(MouseCursors, UnknownNamesChangeNothing)
{
    EXPECT_FALSE(mouse.pushCursor("nothing"));
    EXPECT_FALSE(mouse.isCursorChanged());
    EXPECT_EQ(mouse.getCursorId("nothing"), -1);
    EXPECT_TRUE(window.shownCursors.empty());
}

TEST_F(MouseCursors, UnreadableImagesAreRefused)
{
    mouse.addCursor("missing", file("missing.png"), { 0, 0 });
    EXPECT_EQ(mouse.getCursorId("missing"), -1);
    ASSERT_GE(errors.size(), 2u);
    EXPECT_NE(errors[errors.size() - 2].find("unable to load cursor image file " + file("missing.png")), std::string::npos);
    EXPECT_EQ(errors.back(), "Unable to load cursor missing");
    EXPECT_EQ(window.loadedCursors, 0);
}

TEST_F(MouseCursors, DescriptorLoadsCursorsAndShowsDefault)
{
    std::ofstream(file("cursors.qvml")) << "Cursors\n"
                                           "  default\n"
                                           "    image: arrow.png\n"
                                           "    hot-spot: 1 2\n"
                                           "  text\n"
                                           "    image: arrow.png\n"
                                           "    hot-spot: 0 0\n"
                                           "  broken\n"
                                           "    image: arrow.png\n"
                                           "    hot-spot: x\n"
                                           "  late\n"
                                           "    image: arrow.png\n"
                                           "    hot-spot: 0 0\n";
    mouse.loadCursors(file("cursors"));
    EXPECT_EQ(mouse.getCursorId("default"), 0);
    EXPECT_EQ(mouse.getCursorId("text"), 1);
    EXPECT_EQ(mouse.getCursorId("late"), -1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Unable to load cursors file: ", 0), 0u);

    errors.clear();
    std::ofstream(file("good.qvml")) << "Cursors\n  default\n    image: arrow.png\n    hot-spot: 1 1\n";
    Mouse fresh;
    fresh.setWindow(&window);
    fresh.loadCursors(file("good.qvml"));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(window.shownCursors.back(), fresh.getCursorId("default"));

    fresh.terminate();
    EXPECT_EQ(fresh.getCursorId("default"), -1);
}
