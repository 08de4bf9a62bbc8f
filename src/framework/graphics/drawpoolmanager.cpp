#include "drawpoolmanager.h"

#include <GL/glew.h>

#include <framework/graphics/initorder.h>

#include "painter.h"

DrawPoolManager g_atlas BRISQUEL_INIT_ORDER(InitOrder::DrawPools);

namespace
{
    thread_local DrawPoolType t_currentType = DrawPoolType::LAST;
}

void DrawPoolManager::init(uint8_t spriteSize)
{
    if (spriteSize != 0)
        m_spriteSize = spriteSize;
    m_initialized = true;
}

void DrawPoolManager::terminate()
{
    for (Pool& pool : m_pools)
        pool.pending = false;
    m_initialized = false;
}

void DrawPoolManager::draw()
{
    // The whole screen is cleared, alpha included.
    if (g_painter) {
        g_painter->setAlphaWriting(true);
        g_painter->setClipRect(Rect());
    }
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    for (Pool& pool : m_pools) {
        if (pool.enabled)
            pool.pending = false;
    }
    m_drawnFrames.fetch_add(1, std::memory_order_relaxed);
}

bool DrawPoolManager::isEnabled(DrawPoolType type) const { return type < DrawPoolType::LAST && m_pools[index(type)].enabled; }
void DrawPoolManager::setEnabled(DrawPoolType type, bool enabled)
{
    if (type < DrawPoolType::LAST)
        m_pools[index(type)].enabled = enabled;
}

void DrawPoolManager::repaint(DrawPoolType type)
{
    if (type < DrawPoolType::LAST)
        m_pools[index(type)].repaint.store(true, std::memory_order_release);
}

bool DrawPoolManager::takeRepaint(DrawPoolType type)
{
    return type < DrawPoolType::LAST && m_pools[index(type)].repaint.exchange(false, std::memory_order_acq_rel);
}

bool DrawPoolManager::hasPendingFrame(DrawPoolType type) const { return type < DrawPoolType::LAST && m_pools[index(type)].pending; }
void DrawPoolManager::setPendingFrame(DrawPoolType type, bool pending)
{
    if (type < DrawPoolType::LAST)
        m_pools[index(type)].pending = pending;
}

DrawPoolType DrawPoolManager::getCurrentType() { return t_currentType; }
void DrawPoolManager::setCurrentType(DrawPoolType type) { t_currentType = type; }

void DrawPoolManager::resizeForeground(const Size& size, float scale)
{
    m_foregroundSize = size;
    m_foregroundScale = scale;
}
