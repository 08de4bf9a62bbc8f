#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include <framework/core/size.h>

#include "drawpooltype.h"
#include "matrix3.h"

// The draw pools: the logic side marks a pool as holding a prepared frame,
// the main thread draws it and clears the mark. Until the painter exists the
// pools record nothing, so a frame is a cleared screen.
class DrawPoolManager
{
public:
    static constexpr uint8_t DefaultSpriteSize = 32;

    void init(uint8_t spriteSize);
    void terminate();
    // Main thread: draws the prepared frames of the pools 0 to 4.
    void draw();

    bool isEnabled(DrawPoolType type) const;
    void setEnabled(DrawPoolType type, bool enabled);
    // Any thread: asks for the pool to be prepared again (an animation moved).
    void repaint(DrawPoolType type);
    // Reads and clears the request.
    bool takeRepaint(DrawPoolType type);
    bool hasPendingFrame(DrawPoolType type) const;
    void setPendingFrame(DrawPoolType type, bool pending);

    // The calling thread's pool while it records one; LAST otherwise.
    static DrawPoolType getCurrentType();
    static void setCurrentType(DrawPoolType type);

    uint8_t getSpriteSize() const { return m_spriteSize; }
    bool isInitialized() const { return m_initialized; }
    uint32_t getDrawnFrames() const { return m_drawnFrames.load(std::memory_order_relaxed); }

    // Main thread only.
    void resizeForeground(const Size& size, float scale);
    Size getForegroundSize() const { return m_foregroundSize; }
    float getForegroundScale() const { return m_foregroundScale; }

    // The projection of the screen size; the identity until the first draw.
    const Matrix3& getProjection() const { return m_projection; }

private:
    struct Pool
    {
        std::atomic<bool> enabled{ true };
        std::atomic<bool> pending{ false };
        std::atomic<bool> repaint{ false };
    };

    static size_t index(DrawPoolType type) { return static_cast<size_t>(type); }

    std::array<Pool, 5> m_pools;
    uint8_t m_spriteSize{ DefaultSpriteSize };
    bool m_initialized{ false };
    std::atomic<uint32_t> m_drawnFrames{ 0 };
    Size m_foregroundSize;
    float m_foregroundScale{ 1.0f };
    Matrix3 m_projection;
};

extern DrawPoolManager g_atlas;
