#include "framebuffer.h"

#include <cmath>
#include <vector>

#include "framebufferfunctions.h"

#include <framework/core/eventdispatcher.h>
#include <framework/stdext/logger.h>

#include "image.h"
#include "painter.h"
#include "screenshot.h"

namespace
{
    uint32_t s_boundName = 0;
}

uint32_t FrameBuffer::getBoundName() { return s_boundName; }

bool FrameBuffer::postedFromElsewhere(std::function<void(FrameBuffer&)> work)
{
    if (GlName::onMainThread())
        return false;
    if (auto self = weak_from_this().lock())
        g_graphicsDispatcher.addEvent([self, work = std::move(work)] { work(*self); });
    return true;
}

FrameBuffer::FrameBuffer()
    : m_name([] {
          GLuint name = 0;
          g_framebufferFunctions.genFramebuffers(1, &name);
          if (name == 0)
              g_logger.warning("Unable to create framebuffer object");
          return name;
      },
      [](uint32_t name) {
          const GLuint id = name;
          if (s_boundName == name)
              s_boundName = 0;
          g_framebufferFunctions.deleteFramebuffers(1, &id);
      })
{
}

bool FrameBuffer::makeRequested()
{
    // A copy: `resize` forgets the request.
    const Size size = m_requestedSize;
    if (size.width() < 0 || size.height() < 0)
        return false;
    if (!resize(size))
        return false;
    // Making the texture bound it behind the painter's back (a screenshot
    // makes it outside any pool's draw).
    if (g_painter)
        g_painter->setTexture(nullptr);
    return true;
}

bool FrameBuffer::resize(const Size& size)
{
    if (postedFromElsewhere([size](FrameBuffer& f) { f.resize(size); }))
        return false;
    m_requestedSize = Size(-1, -1);
    if (m_texture && m_texture->getSize() == size)
        return false;
    m_texture = std::make_shared<Texture>(size);
    m_texture->setSmooth(m_smooth);
    m_texture->setUpsideDown();
    m_projection = Painter::calcProjectionMatrix(size);
    m_screenCoordsBuffer.clear();
    m_screenCoordsBuffer.addRect(RectF::fromEdges(0.0f, 0.0f, static_cast<float>(size.width()), static_cast<float>(size.height())));

    internalBind();
    g_framebufferFunctions.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture->getId(), 0);
    if (g_framebufferFunctions.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        g_logger.warning("Unable to setup framebuffer object");
    internalRelease();
    return true;
}

void FrameBuffer::bind()
{
    if (postedFromElsewhere([](FrameBuffer& f) { f.bind(); }))
        return;
    internalBind();
    if (m_resetPainterState)
        g_painter->resetState();
    m_savedResolution = g_painter->getResolution();
    m_savedProjection = g_painter->getProjectionMatrix();
    g_painter->setResolution(getSize(), m_projection);
    g_painter->setAlphaWriting(m_alphaWriting);
    if (m_texture)
        m_texture->markContentChanged();
    // A limit set for the target below is in that target's pixels.
    m_savedClipLimit = g_painter->getClipLimit();
    if (m_redrawing)
        g_painter->limitClip(m_redrawArea);
    else if (m_savedClipLimit)
        g_painter->unlimitClip();
    if (!m_autoClear)
        return;
    if (m_color.rgba() == Color(0.0f, 0.0f, 0.0f, 0.0f).rgba()) {
        g_painter->clear(m_color);
        return;
    }
    g_painter->setTexture(nullptr);
    g_painter->setColor(m_color);
    g_painter->drawCoords(m_screenCoordsBuffer, GL_TRIANGLES);
}

void FrameBuffer::bindToRedraw(const Rect& area)
{
    if (postedFromElsewhere([area](FrameBuffer& f) { f.bindToRedraw(area); }))
        return;
    m_redrawing = true;
    m_redrawArea = area;
    bind();
}

void FrameBuffer::release()
{
    if (postedFromElsewhere([](FrameBuffer& f) { f.release(); }))
        return;
    internalRelease();
    g_painter->setResolution(m_savedResolution, m_savedProjection);
    if (m_redrawing || m_savedClipLimit) {
        m_redrawing = false;
        g_painter->setClipLimit(m_savedClipLimit);
    }
}

void FrameBuffer::internalBind()
{
    m_previousName = s_boundName;
    s_boundName = getName();
    g_framebufferFunctions.bindFramebuffer(GL_FRAMEBUFFER, s_boundName);
}

void FrameBuffer::internalRelease()
{
    s_boundName = m_previousName;
    g_framebufferFunctions.bindFramebuffer(GL_FRAMEBUFFER, s_boundName);
}

void FrameBuffer::prepare(const Rect& dest, const Rect& src, const Color& color, uint8_t flipDirection)
{
    const Size size = getSize();
    const Rect whole(0, 0, size.width(), size.height());
    const Rect d = dest.isValid() ? dest : whole;
    const Rect s = src.isValid() ? src : whole;
    m_coordsBuffer.clear();
    switch (flipDirection) {
    case FlipHorizontal: m_coordsBuffer.addMirroredRect(d, s); break;
    case FlipVertical: m_coordsBuffer.addUpsideDownRect(d, s); break;
    default: m_coordsBuffer.addRect(d, s); break;
    }
    m_exactCopy = flipDirection == FlipNone && d.size() == s.size();
    m_placedRect = d;
    m_placedSource = s;
    m_placedFlipped = flipDirection != FlipNone;
    if (color.rgba() != m_color.rgba())
        m_color = color;
}

void FrameBuffer::draw()
{
    if (postedFromElsewhere([](FrameBuffer& f) { f.draw(); }))
        return;
    if (m_disableBlend)
        glDisable(GL_BLEND);
    g_painter->setCompositionMode(m_compositionMode);
    g_painter->setTexture(m_texture.get());
    // Copied texel for pixel, a pixel's centre is its texel's centre, where
    // linear filtering weighs the neighbours at nothing: sampling the nearest
    // texel gives the same pixels from one texel read instead of four. The
    // texture is bound now, as the painter knows.
    if (m_smooth && m_texture)
        m_texture->setSmooth(!(m_exactCopy && g_painter->getTransformMatrix().isIdentity()));
    // Two triangles that make a rectangle (a strip's would not be taken for
    // one): a software rasteriser fills it span by span.
    g_painter->drawCoords(m_coordsBuffer, GL_TRIANGLES);
    g_painter->setCompositionMode(Painter::CompositionMode_Normal);
    if (m_disableBlend)
        glEnable(GL_BLEND);
}

void FrameBuffer::drawAround(const Rect& hole)
{
    if (postedFromElsewhere([hole](FrameBuffer& f) { f.drawAround(hole); }))
        return;
    const Size target = g_painter->getResolution();
    if (!hole.intersection(Rect(0, 0, target.width(), target.height())).isValid()) {
        draw();
        return;
    }
    // The whole quad each time, cut by the scissor: each pixel drawn is
    // computed just as the whole quad computes it.
    const Rect clip = g_painter->getClipRect();
    for (const Rect& band : bandsAround(target, hole)) {
        const Rect part = clip.isValid() ? band.intersection(clip) : band;
        if (!part.isValid())
            continue;
        g_painter->setClipRect(part);
        draw();
    }
    g_painter->setClipRect(clip);
}

std::array<Rect, 4> FrameBuffer::bandsAround(const Size& target, const Rect& hole)
{
    const Rect h = hole.intersection(Rect(0, 0, target.width(), target.height()));
    if (!h.isValid())
        return { Rect(0, 0, target.width(), target.height()), Rect(), Rect(), Rect() };
    return { Rect::fromEdges(0, 0, target.width() - 1, h.top() - 1), Rect::fromEdges(0, h.bottom() + 1, target.width() - 1, target.height() - 1),
             Rect::fromEdges(0, h.top(), h.left() - 1, h.bottom()), Rect::fromEdges(h.right() + 1, h.top(), target.width() - 1, h.bottom()) };
}

Rect FrameBuffer::placedAreaOf(const Rect& part) const
{
    if (!part.isValid() || !m_placedRect.isValid() || !m_placedSource.isValid())
        return Rect();
    if (m_placedFlipped)
        return m_placedRect;
    const double scaleX = static_cast<double>(m_placedRect.width()) / m_placedSource.width();
    const double scaleY = static_cast<double>(m_placedRect.height()) / m_placedSource.height();
    // A scaled picture is filtered: a texel reaches the pixels up to one
    // texel's width around its own.
    const int marginX = m_exactCopy ? 0 : static_cast<int>(std::ceil(scaleX)) + 1;
    const int marginY = m_exactCopy ? 0 : static_cast<int>(std::ceil(scaleY)) + 1;
    const int left = m_placedRect.left() + static_cast<int>(std::floor((part.left() - m_placedSource.left()) * scaleX)) - marginX;
    const int top = m_placedRect.top() + static_cast<int>(std::floor((part.top() - m_placedSource.top()) * scaleY)) - marginY;
    const int right = m_placedRect.left() + static_cast<int>(std::ceil((part.right() + 1 - m_placedSource.left()) * scaleX)) - 1 + marginX;
    const int bottom = m_placedRect.top() + static_cast<int>(std::ceil((part.bottom() + 1 - m_placedSource.top()) * scaleY)) - 1 + marginY;
    return Rect::fromEdges(left, top, right, bottom).intersection(m_placedRect);
}

void FrameBuffer::draw(const Rect& dest)
{
    prepare(dest, Rect());
    draw();
}

void FrameBuffer::draw(const Rect& dest, uint8_t flipDirection)
{
    prepare(dest, Rect(), Color(0.0f, 0.0f, 0.0f, 0.0f), flipDirection);
    draw();
}

TexturePtr FrameBuffer::extractTexture()
{
    if (postedFromElsewhere([](FrameBuffer& f) { f.extractTexture(); }))
        return nullptr;
    const Size size = getSize();
    if (size.width() <= 0 || size.height() <= 0)
        return nullptr;
    std::vector<uint8_t> pixels(static_cast<size_t>(size.width()) * static_cast<size_t>(size.height()) * 4, 0);
    internalBind();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    internalRelease();
    auto texture = std::make_shared<Texture>(std::make_shared<Image>(size, 4, pixels.data()), false, false);
    texture->setUpsideDown();
    return texture;
}

void FrameBuffer::setSmooth(bool enabled)
{
    m_smooth = enabled;
    m_texture.reset();
}

void FrameBuffer::doScreenshot(std::string fileName, uint16_t x, uint16_t y)
{
    if (fileName.empty())
        return;
    // The read runs later on the main thread: it keeps the frame buffer alive.
    std::shared_ptr<FrameBuffer> self = weak_from_this().lock();
    if (!self && !GlName::onMainThread())
        return;
    g_graphicsDispatcher.addEvent([this, self, fileName = std::move(fileName), x, y] {
        // One not drawn into yet shows its empty picture.
        makeRequested();
        const Size size = getSize();
        const int width = size.width() - x;
        const int height = size.height() - y;
        // An offset beyond the picture leaves nothing to read.
        if (width <= 0 || height <= 0) {
            g_logger.error("Can't do map screenshot: {}", "nothing to read");
            return;
        }
        internalBind();
        screenshot::save(Rect(x / 3, static_cast<int>(y / 1.5), width, height), fileName, "map screenshot");
        internalRelease();
    });
}
