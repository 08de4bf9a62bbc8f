// The preparing threads' side: the logic thread and the frame tasks it hands
// to the workers record each frame here. A thread selects its pool for
// itself (the selection is thread-local), and one pool is recorded by one
// thread at a time, so recording takes no lock; `preDraw` publishes the
// finished frame to the main thread under the pool's own lock.

#include "drawpoolmanager.h"

#include <framework/stdext/logger.h>

namespace
{
    // Restores "no pool selected" however the recording ends.
    struct SelectionGuard
    {
        SelectionGuard(const SelectionGuard&) = delete;
        SelectionGuard& operator=(const SelectionGuard&) = delete;
        explicit SelectionGuard(DrawPoolType type) { DrawPoolManager::select(type); }
        ~SelectionGuard() { DrawPoolManager::resetSelectedType(); }
    };

    // Recording needs a pool selected on the calling thread.
    DrawPool* recordingPool(const DrawPoolManager& manager)
    {
        DrawPool* pool = manager.getCurrentPool();
        if (!pool)
            g_logger.warning("DrawPool: drawing with no pool selected on this thread ignored");
        return pool;
    }

    // The pool a textured rectangle is recorded into; null, with the pool's
    // one-shot state let go, for a rectangle that draws nothing.
    DrawPool* texturedRectPool(const DrawPoolManager& manager, const Rect& dest, const TexturePtr& texture, const Rect& src)
    {
        DrawPool* pool = recordingPool(manager);
        if (pool && (!dest.isValid() || !src.isValid() || !texture)) {
            pool->resetOnlyOnce();
            return nullptr;
        }
        return pool;
    }
}

bool DrawPoolManager::isDrawingShader() const
{
    const DrawPool* pool = getCurrentPool();
    return pool && pool->getCurrentState().shaderProgram && pool->getCurrentState().shaderProgram->useFramebuffer();
}

void DrawPoolManager::preDraw(DrawPoolType type, const std::function<void()>& f, const std::function<void()>& beforeRelease,
                              const Rect& dest, const Rect& src, const Color& color)
{
    const SelectionGuard selection(type);
    DrawPool* pool = getCurrentPool();
    if (!pool)
        return;
    pool->resetState();
    if (f)
        f();
    if (beforeRelease)
        beforeRelease();
    if (pool->preparesForFrameBuffer())
        pool->addPictureStep(dest, src, color);
    const bool waiting = pool->isFrameReady();
    pool->publish();
    m_preparedFrames[index(type)].fetch_add(1, std::memory_order_relaxed);
    if (pool->isFrameReady()) {
        if (!waiting)
            m_handedOverFrames[index(type)].fetch_add(1, std::memory_order_relaxed);
        m_frameWakeup.notify();
    }
}

void DrawPoolManager::addTexturedRect(const Rect& dest, const TexturePtr& texture, const Rect& src, const Color& color)
{
    // Most textured draws are rectangles from the atlas: the pool's short way.
    if (DrawPool* pool = texturedRectPool(*this, dest, texture, src))
        pool->addTexturedRect(dest, texture, src, color);
}

void DrawPoolManager::addTexturedRect(const Rect& dest, const TexturePtr& texture, const Color& color)
{
    if (!texture) {
        addTexturedRect(dest, texture, Rect(), color);
        return;
    }
    addTexturedRect(dest, texture, Rect(0, 0, texture->getWidth(), texture->getHeight()), color);
}

void DrawPoolManager::addTexturedRepeatedRect(const Rect& dest, const TexturePtr& texture, const Rect& src, const Color& color)
{
    DrawPool* pool = texturedRectPool(*this, dest, texture, src);
    if (!pool)
        return;
    DrawMethod method;
    method.kind = DrawMethod::REPEATED_RECT;
    method.dest = dest;
    method.src = src;
    pool->add(color, texture, method);
}

void DrawPoolManager::addTexturedCoordsBuffer(const TexturePtr& texture, const CoordsBufferPtr& coordsBuffer, const Color& color,
                                              const AtlasPlacement& madeFor, const Point& offset)
{
    DrawPool* pool = recordingPool(*this);
    if (!pool)
        return;
    if (!coordsBuffer) {
        pool->resetOnlyOnce();
        return;
    }
    DrawMethod method;
    method.coordsOffset = offset;
    pool->add(color, texture, method, coordsBuffer, madeFor);
}

void DrawPoolManager::addFilledRect(const Rect& dest, const Color& color)
{
    DrawPool* pool = recordingPool(*this);
    if (!pool)
        return;
    if (!dest.isValid()) {
        pool->resetOnlyOnce();
        return;
    }
    DrawMethod method;
    method.dest = dest;
    pool->add(color, nullptr, method);
}

void DrawPoolManager::addFilledTriangle(const Point& a, const Point& b, const Point& c, const Color& color)
{
    DrawPool* pool = recordingPool(*this);
    if (!pool)
        return;
    if (a == b || a == c || b == c) {
        pool->resetOnlyOnce();
        return;
    }
    DrawMethod method;
    method.kind = DrawMethod::TRIANGLE;
    method.a = a;
    method.b = b;
    method.c = c;
    pool->add(color, nullptr, method);
}

void DrawPoolManager::addBoundingRect(const Rect& dest, const Color& color, uint16_t innerLineWidth)
{
    DrawPool* pool = recordingPool(*this);
    if (!pool)
        return;
    if (!dest.isValid() || innerLineWidth == 0) {
        pool->resetOnlyOnce();
        return;
    }
    DrawMethod method;
    method.kind = DrawMethod::BOUNDING_RECT;
    method.dest = dest;
    method.innerLineWidth = innerLineWidth;
    pool->add(color, nullptr, method);
}

void DrawPoolManager::addAction(std::function<void()> action)
{
    if (DrawPool* pool = recordingPool(*this))
        pool->addAction(std::move(action));
}

void DrawPoolManager::addBoundedAction(std::function<void()> action, const Rect& bounds, uint64_t key)
{
    if (DrawPool* pool = recordingPool(*this))
        pool->addBoundedAction(std::move(action), bounds, key);
}

void DrawPoolManager::addTransparentRect(const Rect& rect)
{
    if (DrawPool* pool = recordingPool(*this))
        pool->addTransparentRect(rect);
}

#define BRISQUEL_ON_POOL(call)                    \
    do {                                          \
        if (DrawPool* pool = recordingPool(*this)) \
            pool->call;                           \
    } while (false)

void DrawPoolManager::setOpacity(float opacity, bool onlyOnce) { BRISQUEL_ON_POOL(setOpacity(opacity, onlyOnce)); }
void DrawPoolManager::setClipRect(const Rect& clipRect) { BRISQUEL_ON_POOL(setClipRect(clipRect)); }
void DrawPoolManager::setBlendEquation(uint32_t equation, bool onlyOnce) { BRISQUEL_ON_POOL(setBlendEquation(equation, onlyOnce)); }
void DrawPoolManager::setCompositionMode(uint32_t mode, bool onlyOnce) { BRISQUEL_ON_POOL(setCompositionMode(mode, onlyOnce)); }
void DrawPoolManager::setShaderProgram(const PainterShaderProgramPtr& program, bool onlyOnce, const std::function<void()>& action) { BRISQUEL_ON_POOL(setShaderProgram(program, onlyOnce, action)); }
void DrawPoolManager::resetShaderProgram()
{
    // Most draws leave no shader behind, and then there is nothing to clear.
    DrawPool* pool = recordingPool(*this);
    if (pool && (pool->getCurrentState().shaderProgram || pool->getCurrentState().action))
        pool->setShaderProgram(static_cast<PainterShaderProgram*>(nullptr));
}
void DrawPoolManager::pushState() { BRISQUEL_ON_POOL(nextState()); }
void DrawPoolManager::popState() { BRISQUEL_ON_POOL(backState()); }
void DrawPoolManager::pushTransformMatrix() { BRISQUEL_ON_POOL(pushTransformMatrix()); }
void DrawPoolManager::popTransformMatrix() { BRISQUEL_ON_POOL(popTransformMatrix()); }
void DrawPoolManager::translate(int x, int y) { BRISQUEL_ON_POOL(translate(x, y)); }
void DrawPoolManager::rotate(float angle) { BRISQUEL_ON_POOL(rotate(angle)); }
void DrawPoolManager::rotate(int x, int y, float angle) { BRISQUEL_ON_POOL(rotate(x, y, angle)); }
void DrawPoolManager::scale(float factor) { BRISQUEL_ON_POOL(scale(factor)); }
void DrawPoolManager::setDrawOrder(DrawOrder order) { BRISQUEL_ON_POOL(setDrawOrder(order)); }
void DrawPoolManager::bindFrameBuffer(const Size& size) { BRISQUEL_ON_POOL(bindFrameBuffer(size)); }
void DrawPoolManager::releaseFrameBuffer(const Rect& dest, uint8_t flipDirection) { BRISQUEL_ON_POOL(releaseFrameBuffer(dest, flipDirection)); }
void DrawPoolManager::flush() { BRISQUEL_ON_POOL(flush()); }

#undef BRISQUEL_ON_POOL

float DrawPoolManager::getOpacity() const
{
    const DrawPool* pool = getCurrentPool();
    return pool ? pool->getOpacity() : 1.0f;
}

Rect DrawPoolManager::getClipRect() const
{
    const DrawPool* pool = getCurrentPool();
    return pool ? pool->getClipRect() : Rect();
}

void DrawPoolManager::setFrameBufferUsed(DrawPoolType type, bool used)
{
    if (DrawPool* pool = get(type); pool && pool->setFrameBufferUsed(used))
        pool->repaint();
}
