#pragma once

#include <functional>
#include <string>
#include <vector>

#include <framework/graphics/image.h>
#include <framework/platform/platformwindow.h>

// A window without a windowing system: records what it is asked and runs the
// bookkeeping for real, on a clock the test moves.
class FakeWindow : public PlatformWindow
{
public:
    FakeWindow()
    {
        setMillisSource([this] { return now; });
        setGraphicsPoster([this](Task task) { graphicsTasks.push_back(std::move(task)); });
        setLogicPoster([this](Task task) { logicTasks.push_back(std::move(task)); });
        setOnInputEvent([this](const InputEvent& event) { events.push_back(event); });
    }

    void init() override {}
    void terminate() override {}
    void move(const Point&) override {}
    void resize(const Size&) override {}
    void show() override {}
    void hide() override {}
    void maximize() override {}
    void poll() override { fireKeysPress(); }
    void swapBuffers() override {}
    void showMouse() override {}
    void hideMouse() override {}
    void setMouseCursor(int cursorId) override { shownCursors.push_back(cursorId); }
    void restoreMouseCursor() override { shownCursors.push_back(-1); }
    void setTitle(std::string_view) override {}
    void setMinimumSize(const Size&) override {}
    void setFullscreen(bool) override {}
    void setVerticalSync(bool) override {}
    void setIcon(const std::string&) override {}
    void setClipboardText(std::string_view) override {}
    Size getDisplaySize() override { return { 1280, 1024 }; }
    std::string getClipboardText() override { return {}; }
    std::string getPlatformType() override { return "fake"; }
    int internalLoadMouseCursor(const ImagePtr&, const Point&) override { return loadedCursors++; }

    void setVisibleSize(const Size& size) { processSizeChange(SizeChange::Restored, size); }

    void runLogicTasks()
    {
        auto tasks = std::move(logicTasks);
        logicTasks.clear();
        for (auto& task : tasks)
            task();
    }

    int64_t now{ 1000 };
    int loadedCursors{ 0 };
    std::vector<InputEvent> events;
    std::vector<Task> graphicsTasks;
    std::vector<Task> logicTasks;
    // -1 stands for the restored default cursor.
    std::vector<int> shownCursors;
};
