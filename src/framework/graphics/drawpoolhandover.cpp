// The hand-over of frames from the preparing thread to the main thread:
// when a frame is prepared, how it is published under the pool's lock and
// taken by the main thread, and the callables the main thread runs around it.

#include "drawpool.h"

#include <algorithm>
#include <mutex>
#include <utility>

void DrawPool::repaint()
{
    // Asks until the next preparation come to one repaint; those after the
    // first only read the flag, so its cache line is written once.
    if (!m_repaintRequested.load(std::memory_order_relaxed))
        m_repaintRequested.store(true, std::memory_order_release);
}

void DrawPool::setBeforeDraw(std::function<void()> f)
{
    {
        const std::lock_guard guard(m_lock);
        m_beforeDraw.swap(f);
    }
    // The one replaced ends here, out of the lock.
}

void DrawPool::setAfterDraw(std::function<void()> f)
{
    {
        const std::lock_guard guard(m_lock);
        m_afterDraw.swap(f);
    }
}

std::function<void()> DrawPool::getBeforeDraw()
{
    const std::lock_guard guard(m_lock);
    return m_beforeDraw;
}

bool DrawPool::hasBeforeDraw()
{
    const std::lock_guard guard(m_lock);
    return static_cast<bool>(m_beforeDraw);
}

std::function<void()> DrawPool::getAfterDraw()
{
    const std::lock_guard guard(m_lock);
    return m_afterDraw;
}

void DrawPool::setFPS(uint16_t fps)
{
    if (fps == 0)
        return;
    m_refreshDelay = static_cast<uint16_t>(1000 / fps);
}

bool DrawPool::repaintDelayElapsed() const
{
    const uint16_t refresh = m_refreshDelay, shader = m_shaderRefreshDelay;
    const uint16_t delay = shader != 0 && (refresh == 0 || shader < refresh) ? shader : refresh;
    if (delay == 0)
        return false;
    return m_refreshTimer.ticksElapsed() >= delay;
}

bool DrawPool::canRepaint() const
{
    if (!isEnabled() || isFrameReady())
        return false;
    if (m_repaintRequested.load(std::memory_order_acquire))
        return true;
    // A pool without any refresh delay is prepared every frame.
    if (m_refreshDelay == 0 && m_shaderRefreshDelay == 0)
        return true;
    return repaintDelayElapsed();
}

void DrawPool::publish()
{
    collapseSegments();
    // An unchanged frame is not handed over, so the window is not drawn
    // again; only a shader that animates with time changes it unseen.
    const bool shaderDue = m_shaderRefreshDelay != 0 && m_refreshTimer.ticksElapsed() >= m_shaderRefreshDelay;
    const bool publishing = (!m_wantsFrameBuffer && !m_publishOnChange) || m_forcePublish || m_frameHash.changed() || shaderDue;
    m_forcePublish = false;
    const bool covers = std::exchange(m_coversFrameBuffer, false);
    m_coordsBuffers.trim();
    // The next preparation waits its delay whether this one was handed over or not.
    m_refreshTimer.restart();
    if (!publishing) {
        clearRecording();
        return;
    }
    std::vector<DrawObject> next;
    next.swap(m_flushedObjects);
    for (auto& list : m_objects)
        appendMerging(next, list);
    m_groups.clear();
    {
        const std::lock_guard guard(m_lock);
        // The list swapped out is what the main thread drew last, or a frame
        // it never took: both are superseded.
        m_publishList.swap(next);
        m_publishedTransparent = uncoveredTransparentRect();
        m_publishedActionBeforeTransparent = m_actionBeforeTransparent;
        m_publishedHasActions = m_hasActions;
        m_publishedToFrameBuffer = m_wantsFrameBuffer;
        m_publishedCovers = covers;
        m_frameReady.store(true, std::memory_order_release);
    }
    // The superseded list's room records the next frame, so the lists grow
    // to a frame once instead of every frame.
    next.clear();
    auto smallest = std::min_element(m_objects.begin(), m_objects.end(), [](const auto& a, const auto& b) { return a.capacity() < b.capacity(); });
    if (smallest->capacity() < next.capacity())
        smallest->swap(next);
}

void DrawPool::takeFrame()
{
    if (!m_frameTaken && isFrameReady()) {
        takePublishedFrame();
        m_frameTaken = true;
    }
}

bool DrawPool::useTakenFrame(bool takeNew)
{
    if (std::exchange(m_frameTaken, false))
        return true;
    if (!takeNew || !isFrameReady())
        return false;
    takePublishedFrame();
    return true;
}

void DrawPool::takePublishedFrame()
{
    bool toFrameBuffer;
    {
        const std::lock_guard guard(m_lock);
        m_publishList.swap(m_drawingList);
        m_frameBufferTransparent = m_publishedTransparent;
        m_frameBufferActionBeforeTransparent = m_publishedActionBeforeTransparent;
        m_frameBufferHasActions = m_publishedHasActions;
        toFrameBuffer = m_publishedToFrameBuffer;
        m_frameBufferCovers = m_publishedCovers;
        m_frameReady.store(false, std::memory_order_release);
    }
    // Straight to the window, the frame buffer's pixels are of no use. Its
    // texture made again, or the window's redraw area forgotten, the first
    // frame of either way is drawn whole.
    m_drawsToFrameBuffer = toFrameBuffer;
    if (!toFrameBuffer && m_frameBuffer)
        dropFrameBuffer();
}
