#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include <framework/core/size.h>
#include <framework/core/spinlock.h>

// The graphics device: the driver's strings and limits, the viewport, and
// whether GL objects may be touched. Set up on the main thread once the
// window's GL context is current.
class Graphics
{
public:
    // What the graphics need of the window, which this layer cannot include.
    struct Services
    {
        // The window's lookup of GL entry points the GL library does not
        // export: the context's function of a name, or null.
        std::function<void*(const char*)> getProcAddress;
    };

    void setServices(Services services) { m_services = std::move(services); }

    void init();
    void terminate();

    const std::string& getVendor() const { return m_vendor; }
    const std::string& getRenderer() const { return m_renderer; }
    const std::string& getVersion() const { return m_version; }
    const std::string& getExtensions() const { return m_extensions; }

    // Written by resizes on the logic thread, read by screenshots on the main thread.
    Size getViewportSize() const
    {
        const std::lock_guard guard(m_viewportLock);
        return m_viewportSize;
    }
    void setViewportSize(const Size& size)
    {
        const std::lock_guard guard(m_viewportLock);
        m_viewportSize = size;
    }

    int getMaxTextureSize() const { return m_maxTextureSize.load(std::memory_order_relaxed); }
    // Only a limit set before init and below the driver's survives init.
    void setMaxTextureSize(int size) { m_maxTextureSize.store(size, std::memory_order_relaxed); }
    int getAlphaBits() const { return m_alphaBits; }
    bool isAlive() const { return m_alive.load(std::memory_order_acquire); }

    static int mergeMaxTextureSize(int stored, int driver) { return stored == -1 || stored > driver ? driver : stored; }
    // The driver's string for a GL name, or "" when it gives none.
    static std::string glString(unsigned int name);

private:
    std::atomic<bool> m_alive{ false };
    std::string m_vendor;
    std::string m_renderer;
    std::string m_version;
    std::string m_extensions;
    std::atomic<int> m_maxTextureSize{ -1 };
    int m_alphaBits{ 0 };
    Size m_viewportSize{ -1, -1 };
    mutable SpinLock m_viewportLock;
    Services m_services;
};

extern Graphics g_graphics;
