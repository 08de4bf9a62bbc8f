// Main thread: the frame taken over drawn object by object, into the pool's
// frame buffer or the screen, the pictures of the frame buffers bound in it
// drawn ahead, and only the part that changed drawn again.

#include "drawpool.h"

#include <algorithm>

#include "opengl.h"

#include "drawhash.h"
#include "painter.h"
#include "textureatlas.h"

void DrawPool::drawObjects(bool takeNew)
{
    const bool ready = useTakenFrame(takeNew);
    if (m_drawsToFrameBuffer) {
        m_changedPart = Rect();
        if (!ready)
            return;
        if (ensureFrameBuffer() && m_frameBuffer->makeRequested())
            afterTextureMade();
    } else if (ready) {
        // Taken here, not through `takeWindowFrame`: what changed is not known.
        m_changedPart = std::nullopt;
    }
    const bool toFrameBuffer = m_frameBuffer && m_frameBuffer->isValid();
    m_drawnContent = std::any_of(m_drawingList.begin(), m_drawingList.end(), [](const DrawObject& object) { return object.coords != nullptr; });
    // Nothing drawn later covers the transparent rectangle, and what was drawn
    // before it there its own draw makes transparent again: in a picture that
    // starts transparent, nothing need be drawn there at all. What an action
    // drew before it is not known, and then the rectangle is drawn as recorded.
    const Rect hole = toFrameBuffer && m_frameBuffer->startsTransparent() && !m_frameBufferActionBeforeTransparent ? m_frameBufferTransparent : Rect();
    // A frame-buffer pool whose frame buffer has no size yet has nowhere to draw.
    const bool drawing = g_painter && (!m_drawsToFrameBuffer || toFrameBuffer);
    const size_t ahead = drawing && toFrameBuffer ? countPicturesAhead() : 0;
    // Only the part that differs from the frame drawn last is drawn again.
    std::optional<Rect> area;
    if (drawing && toFrameBuffer) {
        area = m_redrawArea.update(m_drawingList, m_frameBuffer->getSize(), redrawContext(hole), ahead > 0);
        m_changedPart = area;
    } else if (m_drawsToFrameBuffer || ready) {
        m_redrawArea.forget();
    }
    if (ahead > 0)
        drawPicturesAhead(ahead, area);
    if (toFrameBuffer) {
        // A frame whose draws cover the frame buffer leaves nothing of a clear.
        m_frameBuffer->setAutoClear(!m_frameBufferCovers);
        if (area)
            m_frameBuffer->bindToRedraw(*area);
        else
            m_frameBuffer->bind();
    }
    if (drawing) {
        // Into the pool's own frame buffer at -1, else into a temporary one.
        int depth = -1;
        size_t nextAhead = 0;
        for (const DrawObject& object : m_drawingList) {
            const bool topStep = object.frameBufferStep != DrawObject::FrameBufferStep::None && object.frameBufferDepth == 0;
            if (nextAhead < ahead && (depth >= 0 || topStep)) {
                // Drawn already: only the picture is placed.
                if (topStep && object.frameBufferStep == DrawObject::FrameBufferStep::Release && m_pictureWanted[nextAhead++])
                    drawPicture(*m_picturesAhead[nextAhead - 1], object, hole);
                depth = topStep && object.frameBufferStep == DrawObject::FrameBufferStep::Bind ? 0 : (topStep ? -1 : depth);
                continue;
            }
            drawObject(object, depth, hole);
        }
    }
    if (toFrameBuffer)
        m_frameBuffer->release();
    if (m_atlas)
        m_atlas->flush();
}

bool DrawPool::drawsOneBoundedAction() const
{
    return m_drawingList.size() == 1 && m_drawingList.front().action && m_drawingList.front().actionKind == DrawObject::ActionKind::Bounded;
}

bool DrawPool::drawsPlainly() const
{
    return std::none_of(m_drawingList.begin(), m_drawingList.end(),
                        [](const DrawObject& object) { return object.isAction() || object.state.shaderProgram || object.state.action; });
}

uint64_t DrawPool::redrawContext(const Rect& hole) const
{
    uint64_t context = drawhash::ofRect(hole);
    // A texture made again, at the same size or not, holds none of the last frame.
    drawhash::combine(context, drawhash::ofInt(m_frameBuffer->getTexture()->getUniqueId()));
    drawhash::combine(context, drawhash::ofInt(m_frameBuffer->startsTransparent()));
    drawhash::combine(context, drawhash::ofInt(m_frameBuffer->getClearColor().rgba()));
    // The atlas layers' pixels change as textures are copied into them.
    if (m_atlas)
        drawhash::combine(context, drawhash::ofInt(m_atlas->getContentVersion()));
    return context;
}

void DrawPool::takeWindowFrame()
{
    if (m_drawsToFrameBuffer)
        return;
    m_changedPart = Rect();
    if (!useTakenFrame(false))
        return;
    // Not drawn whole for a large part: the rest of the window keeps what it
    // presented, and the part joins the other pools' parts.
    m_changedPart = g_painter ? m_redrawArea.update(m_drawingList, g_painter->getResolution(), windowRedrawContext(), false, 1.0) : std::nullopt;
}

uint64_t DrawPool::windowRedrawContext() const
{
    const Size window = g_painter->getResolution();
    uint64_t context = drawhash::ofInt(static_cast<uint64_t>(static_cast<uint32_t>(window.width())) << 32 | static_cast<uint32_t>(window.height()));
    if (m_atlas)
        drawhash::combine(context, drawhash::ofInt(m_atlas->getContentVersion()));
    return context;
}

void DrawPool::drawObject(const DrawObject& object, int& depth, const Rect& hole)
{
    if (object.action) {
        object.action();
    } else if (object.frameBufferStep != DrawObject::FrameBufferStep::None) {
        runFrameBufferStep(object, depth == 0 ? hole : Rect());
        depth = object.frameBufferDepth - (object.frameBufferStep == DrawObject::FrameBufferStep::Release ? 1 : 0);
    } else if (object.coords) {
        object.state.execute(*this);
        if (depth < 0 && hole.isValid())
            drawAround(*object.coords, hole);
        else
            g_painter->drawCoords(*object.coords, GL_TRIANGLES);
    }
}

size_t DrawPool::countPicturesAhead() const
{
    // What an action does to the state around a picture is not known; and
    // each picture must be closed.
    if (m_frameBufferHasActions)
        return 0;
    bool open = false;
    size_t pictures = 0;
    for (const DrawObject& object : m_drawingList) {
        if (object.frameBufferStep == DrawObject::FrameBufferStep::None || object.frameBufferDepth != 0)
            continue;
        const bool bind = object.frameBufferStep == DrawObject::FrameBufferStep::Bind;
        if (bind == open)
            return 0;
        open = bind;
        pictures += bind ? 1 : 0;
    }
    return open ? 0 : pictures;
}

void DrawPool::drawPicturesAhead(size_t pictures, const std::optional<Rect>& area)
{
    while (m_picturesAhead.size() < pictures) {
        auto frameBuffer = std::make_shared<FrameBuffer>();
        frameBuffer->setSmooth(false);
        m_picturesAhead.push_back(std::move(frameBuffer));
    }
    // A picture placed wholly outside the part drawn again would be cut away.
    m_pictureWanted.assign(pictures, true);
    if (area) {
        size_t next = 0;
        for (const DrawObject& object : m_drawingList) {
            if (object.frameBufferStep == DrawObject::FrameBufferStep::Release && object.frameBufferDepth == 0)
                m_pictureWanted[next++] = RedrawArea::mayReach(object, *area);
        }
    }
    size_t next = 0;
    int depth = -1;
    bool wanted = false;
    for (const DrawObject& object : m_drawingList) {
        const bool topStep = object.frameBufferStep != DrawObject::FrameBufferStep::None && object.frameBufferDepth == 0;
        if (topStep && object.frameBufferStep == DrawObject::FrameBufferStep::Bind) {
            wanted = m_pictureWanted[next];
            depth = 0;
            if (!wanted)
                continue;
            DrawState().execute(*this);
            const FrameBufferPtr& frameBuffer = m_picturesAhead[next];
            if (frameBuffer->resize(object.frameBufferRect.size()))
                g_painter->setTexture(nullptr);
            frameBuffer->bind();
        } else if (topStep) {
            if (wanted)
                m_picturesAhead[next]->release();
            ++next;
            depth = -1;
        } else if (depth >= 0 && wanted) {
            drawObject(object, depth, Rect());
        }
    }
}

void DrawPool::drawPicture(FrameBuffer& frameBuffer, const DrawObject& object, const Rect& hole)
{
    object.state.execute(*this);
    const Size size = frameBuffer.getSize();
    frameBuffer.prepare(object.frameBufferRect, Rect(0, 0, size.width(), size.height()), Color::alpha, object.frameBufferFlip);
    if (hole.isValid())
        frameBuffer.drawAround(hole);
    else
        frameBuffer.draw();
}

void DrawPool::drawAround(const CoordsBuffer& coords, const Rect& hole) const
{
    Painter& painter = *g_painter;
    // Moved, turned or scaled, the vertices say nothing of where they land.
    bool reaches = !painter.getTransformMatrix().isIdentity();
    // The pixels whose centres the vertices may enclose, and one more of margin.
    if (!reaches && coords.getVertices().size() >= 2)
        reaches = coords.getVertexBounds().expanded(1).intersects(hole);
    if (!reaches) {
        painter.drawCoords(coords, GL_TRIANGLES);
        return;
    }
    // The scissor cuts the whole draw each time: a pixel drawn is computed
    // just as in one draw, and each pixel lies in one band only.
    const Rect clip = painter.getClipRect();
    for (const Rect& band : FrameBuffer::bandsAround(painter.getResolution(), hole)) {
        const Rect part = clip.isValid() ? band.intersection(clip) : band;
        if (!part.isValid())
            continue;
        painter.setClipRect(part);
        painter.drawCoords(coords, GL_TRIANGLES);
    }
    painter.setClipRect(clip);
}

void DrawPool::runFrameBufferStep(const DrawObject& object, const Rect& hole)
{
    const size_t depth = object.frameBufferDepth;
    if (object.frameBufferStep == DrawObject::FrameBufferStep::Bind) {
        DrawState().execute(*this);
        while (m_temporaryFrameBuffers.size() <= depth) {
            auto frameBuffer = std::make_shared<FrameBuffer>();
            frameBuffer->setSmooth(false);
            m_temporaryFrameBuffers.push_back(std::move(frameBuffer));
        }
        const FrameBufferPtr& frameBuffer = m_temporaryFrameBuffers[depth];
        if (frameBuffer->resize(object.frameBufferRect.size()) && g_painter)
            g_painter->setTexture(nullptr);
        frameBuffer->bind();
        return;
    }
    if (depth >= m_temporaryFrameBuffers.size())
        return;
    const FrameBufferPtr& frameBuffer = m_temporaryFrameBuffers[depth];
    frameBuffer->release();
    drawPicture(*frameBuffer, object, hole);
}
