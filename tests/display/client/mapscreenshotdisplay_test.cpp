#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include <client/base/gameconfig.h>
#include <client/game/session/client.h>
#include <client/game/session/gamemapdrawer.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/image.h>

#include "../ui/uidisplaysupport.h"

namespace
{
    class StillGameMap : public UIWidget, public GameMapDrawer
    {
    public:
        void prepareMapFrame() override {}
        void drawMapPool(DrawPoolType) override {}
    };

    // Waits for the workers that save screenshots.
    bool appears(const std::filesystem::path& file)
    {
        for (int i = 0; i < 200 && !std::filesystem::exists(file); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return std::filesystem::exists(file);
    }
}

// The map pool's picture, less three sprites on each axis, goes to the write
// directory, and only while the client holds the game's map widget.
TEST_F(GraphicsOnDisplay, AMapScreenshotSavesTheMapPoolWhileTheGameMapIsHeld)
{
    ASSERT_TRUE(g_resources.setWriteDir(work->str()));
    const uidisplay::Screen screen;
    const uidisplay::ToolkitScope toolkit;
    g_atlas.get(DrawPoolType::MAP)->resize(Size(200, 150));
    Client client;

    client.doMapScreenshot("");
    const auto map = std::make_shared<StillGameMap>();
    map->setId("gameMapPanel");
    g_ui.getRootWidget()->addChild(map);
    // Found by the next frame, not before.
    client.doMapScreenshot("early.png");
    client.preLoad();
    ASSERT_EQ(client.getGameMapDrawer(), map.get());
    client.doMapScreenshot("");
    g_graphicsDispatcher.poll();
    ASSERT_TRUE(appears(work->path() / "screenshot_map.png"));
    EXPECT_FALSE(std::filesystem::exists(work->path() / "early.png"));
    const ImagePtr image = Image::load("/screenshot_map.png");
    ASSERT_TRUE(image);
    const int border = 3 * g_gameConfig.getSpriteSize();
    EXPECT_EQ(image->getSize(), Size(200 - border, 150 - border));

    std::filesystem::remove(work->path() / "screenshot_map.png");
    map->destroy();
    client.doMapScreenshot("");
    g_graphicsDispatcher.poll();
    EXPECT_FALSE(appears(work->path() / "screenshot_map.png"));
}
