// The pool's life: made for its type, its atlas, and its end.

#include "drawpool.h"

#include <mutex>

#include "textureatlas.h"

const CoordsBufferPtr DrawPool::NoCoords;
const AtlasPlacement DrawPool::NoPlacement;

std::unique_ptr<DrawPool> DrawPool::create(DrawPoolType type)
{
    auto pool = std::make_unique<DrawPool>(type);
    switch (type) {
        case DrawPoolType::MAP:
            pool->m_wantsFrameBuffer = pool->m_drawsToFrameBuffer = pool->m_madeWithFrameBuffer = true;
            break;
        case DrawPoolType::CREATURE_INFORMATION:
        case DrawPoolType::FOREGROUND_MAP:
            pool->m_alwaysGroupDrawings = true;
            pool->m_publishOnChange = true;
            pool->m_refreshDelay = 2;
            break;
        case DrawPoolType::FOREGROUND:
            pool->m_wantsFrameBuffer = pool->m_drawsToFrameBuffer = pool->m_madeWithFrameBuffer = true;
            pool->m_tracksTransparency = true;
            pool->m_refreshDelay = 100;
            break;
        default:
            break;
    }
    pool->resize(Size(-1, -1));
    return pool;
}

DrawPool::DrawPool(DrawPoolType type) : m_type(type)
{
    m_transformStack.reserve(MaxTransforms);
}

DrawPool::~DrawPool()
{
    m_enabled.store(false, std::memory_order_relaxed);
    clearRecording();
    m_publishList.clear();
    m_drawingList.clear();
}

void DrawPool::terminate()
{
    m_enabled.store(false, std::memory_order_relaxed);
    m_coordsBuffers.clear();
    setBeforeDraw(nullptr);
    setAfterDraw(nullptr);
    {
        const std::lock_guard guard(m_lock);
        m_publishList.clear();
        m_frameReady.store(false, std::memory_order_release);
    }
    m_drawingList.clear();
    clearRecording();
    m_temporaryFrameBuffers.clear();
    m_picturesAhead.clear();
    m_redrawArea.forget();
    m_frameBuffer.reset();
    m_frameBufferTransparent = Rect();
    setAtlas(nullptr);
}

void DrawPool::setAtlas(const TextureAtlasPtr& atlas)
{
    m_atlas = atlas;
}
