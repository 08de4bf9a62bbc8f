#pragma once

#include <cstdint>
#include <functional>
#include <memory>

// A GL object name owned by an object that may be made and dropped on any
// thread: creation and deletion run on the main thread (at once there,
// posted from elsewhere), in whichever order the posts arrive.
class GlName
{
public:
    using Create = std::function<uint32_t()>;
    using Delete = std::function<void(uint32_t)>;

    GlName(Create create, Delete remove);
    ~GlName();

    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;

    // 0 until created (or when creation failed). Main thread.
    uint32_t get() const { return m_state->name; }

    static bool onMainThread();
    // Runs the work now on the main thread, or posts it there.
    static void runOnMainThread(std::function<void()> work);

private:
    struct State
    {
        uint32_t name{ 0 };
        bool dropped{ false };
    };

    std::shared_ptr<State> m_state;
    Delete m_delete;
};
