// The pool's frame buffers: its own (made, sized and placed for the
// manager's draw) and the temporary ones bound and released while recording.

#include "drawpool.h"

#include <cmath>

#include <framework/stdext/logger.h>

#include "drawhash.h"
#include "graphics.h"
#include "painter.h"

bool DrawPool::ensureFrameBuffer()
{
    if (m_frameBuffer)
        return true;
    // Frame buffers are GL objects: made once the device is up, on the main thread.
    if (!m_drawsToFrameBuffer || !g_graphics.isAlive() || !GlName::onMainThread())
        return false;
    m_frameBuffer = std::make_shared<FrameBuffer>();
    m_frameBuffer->setAutoResetState(true);
    m_frameBuffer->setSmooth(m_frameBufferSmooth);
    if (m_frameBufferSize) {
        m_frameBuffer->requestSize(*m_frameBufferSize);
        m_frameBufferSize.reset();
    }
    if (m_type == DrawPoolType::MAP) {
        m_frameBuffer->setAlphaWriting(false);
        m_frameBuffer->disableBlend();
    } else if (m_type == DrawPoolType::FOREGROUND && m_temporaryFrameBuffers.empty()) {
        auto temporary = std::make_shared<FrameBuffer>();
        temporary->setSmooth(false);
        m_temporaryFrameBuffers.push_back(std::move(temporary));
    }
    return true;
}

void DrawPool::resize(const Size& size)
{
    if (size.width() < 0 || size.height() < 0) {
        ensureFrameBuffer();
        return;
    }
    if (!ensureFrameBuffer()) {
        // Drawn straight to the window for now: the frame buffer made again
        // later gets the size.
        if (m_madeWithFrameBuffer)
            m_frameBufferSize = size;
        return;
    }
    // A pool that has not drawn yet gets its texture at its first draw.
    if (!m_frameBuffer->isValid()) {
        m_frameBuffer->requestSize(size);
        repaint();
        return;
    }
    if (m_frameBuffer->resize(size)) {
        afterTextureMade();
        repaint();
    }
}

void DrawPool::setFrameBufferSmooth(bool smooth)
{
    if (smooth == m_frameBufferSmooth)
        return;
    m_frameBufferSmooth = smooth;
    if (!m_frameBuffer)
        return;
    // The texture goes with the filter: asked for again at its size.
    const Size size = m_frameBuffer->isValid() ? m_frameBuffer->getSize() : m_frameBuffer->getRequestedSize();
    m_frameBuffer->setSmooth(smooth);
    m_redrawArea.forget();
    if (size.width() >= 0 && size.height() >= 0)
        m_frameBuffer->requestSize(size);
    repaint();
}

bool DrawPool::setFrameBufferUsed(bool used)
{
    if (!m_madeWithFrameBuffer || used == m_wantsFrameBuffer)
        return false;
    m_wantsFrameBuffer = used;
    m_publishOnChange = !used;
    // The frame after the change is handed over whatever it holds.
    m_forcePublish = true;
    return true;
}

void DrawPool::dropFrameBuffer()
{
    const Size size = m_frameBuffer->isValid() ? m_frameBuffer->getSize() : m_frameBuffer->getRequestedSize();
    if (size.width() >= 0 && size.height() >= 0)
        m_frameBufferSize = size;
    m_frameBuffer.reset();
    m_picturesAhead.clear();
    m_redrawArea.forget();
}

void DrawPool::afterTextureMade()
{
    // Making the texture bound it behind the painter's back.
    if (g_painter)
        g_painter->setTexture(nullptr);
    m_frameBuffer->prepare(Rect(), Rect(), Color::alpha, FrameBuffer::FlipNone);
}

void DrawPool::bindFrameBuffer(const Size& size)
{
    markUnreplayable();
    if (!nextState()) {
        ++m_refusedBinds;
        return;
    }
    ++m_boundDepth;
    ++m_frameBufferSequence;
    DrawObject& object = m_objects[orderIndex(actionOrder())].emplace_back();
    object.frameBufferStep = DrawObject::FrameBufferStep::Bind;
    object.frameBufferDepth = static_cast<uint8_t>(m_boundDepth);
    object.frameBufferRect = Rect(Point(), size);
}

void DrawPool::releaseFrameBuffer(const Rect& dest, uint8_t flipDirection)
{
    markUnreplayable();
    if (m_refusedBinds > 0) {
        --m_refusedBinds;
        return;
    }
    if (m_boundDepth < 0) {
        g_logger.warning("DrawPool: release of a frame buffer that was not bound ignored");
        return;
    }
    backState();
    DrawObject& object = m_objects[orderIndex(actionOrder())].emplace_back(m_states[m_stateIndex]);
    object.frameBufferStep = DrawObject::FrameBufferStep::Release;
    object.frameBufferDepth = static_cast<uint8_t>(m_boundDepth);
    object.frameBufferFlip = flipDirection;
    object.frameBufferRect = dest;
    if ((m_wantsFrameBuffer || m_publishOnChange) && (dest.width() != 0 || dest.height() != 0))
        m_frameHash.put(drawhash::ofRect(dest));
    --m_boundDepth;
    if (tracksDrawnOver())
        noteDrawnOver(dest);
}

void DrawPool::prepareFrameBuffer(const Rect& dest, const Rect& src, const Color& color)
{
    if (!m_frameBuffer)
        return;
    m_frameBuffer->prepare(dest, src, color, FrameBuffer::FlipNone);
    const Size size = m_frameBuffer->getSize();
    const Rect whole(0, 0, size.width(), size.height());
    m_pictureDest = dest.isValid() ? dest : whole;
    m_pictureSrc = src.isValid() ? src : whole;
}

Rect DrawPool::getTransparentTargetRect() const
{
    const Rect& hole = m_frameBufferTransparent;
    if (!m_frameBuffer || !hole.isValid() || !m_pictureDest.isValid() || !m_pictureSrc.isValid())
        return {};
    // A target pixel samples its texel and, filtered, the next one: only
    // those whose texels all lie inside the hole are certain, and a pixel
    // more on each side keeps them clear of the coordinates' rounding.
    const double sx = static_cast<double>(m_pictureDest.width()) / m_pictureSrc.width();
    const double sy = static_cast<double>(m_pictureDest.height()) / m_pictureSrc.height();
    const auto first = [](int destStart, int srcStart, int texel, double scale) {
        return destStart + static_cast<int>(std::ceil((texel + 1 - srcStart) * scale - 0.5)) + 1;
    };
    const auto last = [](int destStart, int srcStart, int texel, double scale) {
        return destStart + static_cast<int>(std::floor((texel - srcStart) * scale - 0.5)) - 1;
    };
    const Rect target = Rect::fromEdges(first(m_pictureDest.left(), m_pictureSrc.left(), hole.left(), sx),
                                        first(m_pictureDest.top(), m_pictureSrc.top(), hole.top(), sy),
                                        last(m_pictureDest.left(), m_pictureSrc.left(), hole.right(), sx),
                                        last(m_pictureDest.top(), m_pictureSrc.top(), hole.bottom(), sy));
    return target.intersection(m_pictureDest);
}
