// The frame's transparent rectangle and what is drawn over it, so that the
// picture can be left out there when it is composited.

#include "drawpool.h"

#include <algorithm>

#include "opengl.h"

void DrawPool::addTransparentRect(const Rect& rect)
{
    if (!rect.isValid())
        return;
    const DrawState& s = m_states[m_stateIndex];
    // Blending off, the rectangle's texels become (0, 0, 0, 0) whatever was there.
    recordAction([] { glDisable(GL_BLEND); }, DrawObject::ActionKind::BlendOff);
    DrawMethod method;
    method.dest = rect;
    if (tracksDrawnOver())
        noteDrawnOver(method, nullptr);
    record(Color::alpha, nullptr, nullptr, method, NoCoords);
    recordAction([] { glEnable(GL_BLEND); }, DrawObject::ActionKind::BlendOn);
    // One such rectangle a frame is remembered, drawn plainly into the pool's own frame buffer.
    const bool plain = m_onlyOnceFlags == 0 && !s.shaderProgram && !s.action && s.transformMatrix.isIdentity();
    if (m_tracksTransparency && !m_transparent.isValid() && m_boundDepth < 0 && m_currentDrawOrder == DrawOrder::FIRST && plain) {
        m_transparent = s.clipRect.isValid() ? rect.intersection(s.clipRect) : rect;
        for (const Rect& bounds : m_laterOrderBounds)
            if (bounds.intersects(m_transparent))
                m_drawnOver = m_drawnOver.united(bounds.intersection(m_transparent));
        m_laterOrderBounds.clear();
    }
}

void DrawPool::noteDrawnOver(const DrawMethod& method, const CoordsBuffer* coords)
{
    if (coords) {
        if (coords->getVertices().size() >= 2)
            noteDrawnOver(coords->getVertexBounds().translated(method.coordsOffset));
        return;
    }
    switch (method.kind) {
        case DrawMethod::TRIANGLE:
            noteDrawnOver(Rect::fromEdges(std::min({ method.a.x, method.b.x, method.c.x }), std::min({ method.a.y, method.b.y, method.c.y }),
                                          std::max({ method.a.x, method.b.x, method.c.x }), std::max({ method.a.y, method.b.y, method.c.y })));
            break;
        default:
            noteDrawnOver(method.dest);
            break;
    }
}

void DrawPool::noteDrawnOver(Rect bounds)
{
    const DrawState& s = m_states[m_stateIndex];
    // Moved, turned or scaled, a draw may land anywhere.
    const bool anywhere = !s.transformMatrix.isIdentity();
    if (!anywhere) {
        // A pixel of margin for the edges' rounding.
        bounds = bounds.expanded(1);
        if (s.clipRect.isValid())
            bounds = bounds.intersection(s.clipRect.expanded(1));
    }
    // A kept stretch replays its draws without this: it carries their bounds.
    if (m_openSegments != 0)
        m_segments[m_openSegments - 1].drawn.note(bounds, anywhere, m_currentDrawOrder != DrawOrder::FIRST);
    if (tracksDrawnOver())
        applyDrawnOver(bounds, anywhere);
}

void DrawPool::applyDrawnOver(const Rect& bounds, bool anywhere)
{
    if (anywhere) {
        m_drawnOverAll = true;
        return;
    }
    if (!bounds.isValid())
        return;
    // Before the rectangle, only draws of a later order count: they are drawn after it.
    if (!m_transparent.isValid()) {
        if (m_laterOrderBounds.size() < MaxLaterOrderBounds)
            m_laterOrderBounds.push_back(bounds);
        else
            m_drawnOverAll = true;
        return;
    }
    if (bounds.intersects(m_transparent))
        m_drawnOver = m_drawnOver.united(bounds.intersection(m_transparent));
}

Rect DrawPool::uncoveredTransparentRect() const
{
    if (m_drawnOverAll || !m_transparent.isValid())
        return {};
    const Rect& hole = m_transparent;
    const Rect over = m_drawnOver.intersection(hole);
    if (!over.isValid())
        return hole;
    // The largest of the bands beside what is drawn over it.
    const Rect bands[] = {
        Rect::fromEdges(hole.left(), hole.top(), hole.right(), over.top() - 1),
        Rect::fromEdges(hole.left(), over.bottom() + 1, hole.right(), hole.bottom()),
        Rect::fromEdges(hole.left(), hole.top(), over.left() - 1, hole.bottom()),
        Rect::fromEdges(over.right() + 1, hole.top(), hole.right(), hole.bottom()),
    };
    Rect best;
    int64_t bestArea = 0;
    for (const Rect& band : bands) {
        const int64_t area = band.isValid() ? int64_t{ band.width() } * band.height() : 0;
        if (area > bestArea) {
            best = band;
            bestArea = area;
        }
    }
    return best;
}
