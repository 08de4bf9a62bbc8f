#pragma once

#include <atomic>
#include <cstdint>

#include <framework/core/size.h>
#include <framework/platform/inputevent.h>

// The widget UI as the application drives it: a root sized to the window,
// input routed to it and its tree recorded into the FOREGROUND pool.
class UIManager
{
public:
    void init();
    void terminate();
    void resize(const Size& size);
    void inputEvent(const InputEvent& event);
    void render();

    bool hasRoot() const { return m_hasRoot; }
    Size getRootSize() const { return m_rootSize; }
    uint32_t getRenderCount() const { return m_renders.load(std::memory_order_relaxed); }
    uint32_t getInputEventCount() const { return m_inputEvents; }

private:
    bool m_hasRoot{ false };
    Size m_rootSize;
    std::atomic<uint32_t> m_renders{ 0 };
    uint32_t m_inputEvents{ 0 };
};

extern UIManager g_ui;
