// The pool's kept stretches of recording: recorded into lists of their own,
// joined to the frame's lists, and copied into later frames.

#include "drawpool.h"

#include <bit>

#include "drawhash.h"
#include "textureatlas.h"

static_assert(DrawSegment::Orders == DrawPool::DrawOrders);

DrawSegment::PoolState DrawPool::poolState() const
{
    DrawSegment::PoolState state;
    const DrawState& current = m_states[m_stateIndex];
    state.lastObject = m_frameHash.lastObject;
    state.transformMatrix = current.transformMatrix;
    state.opacity = current.opacity;
    state.compositionMode = current.compositionMode;
    state.blendEquation = current.blendEquation;
    state.clipRect = current.clipRect;
    state.shaderProgram = current.shaderProgram;
    state.scale = m_scale;
    state.order = m_currentDrawOrder;
    state.stateIndex = m_stateIndex;
    state.batching = m_batching;
    state.transforms = m_transformStack.size();
    state.atlas = m_atlas.get();
    return state;
}

bool DrawPool::sameSettings(const DrawSegment::PoolState& a, const DrawSegment::PoolState& b)
{
    return a.opacity == b.opacity && a.clipRect == b.clipRect && a.compositionMode == b.compositionMode && a.blendEquation == b.blendEquation &&
           a.shaderProgram == b.shaderProgram && a.transformMatrix == b.transformMatrix && a.scale == b.scale && a.order == b.order;
}

bool DrawPool::entryHolds(const DrawSegment::PoolState& entry) const
{
    // The live state read in place: a replay is asked for every unchanged widget.
    return entry.holdsIn(m_states[m_stateIndex]) && m_scale == entry.scale && m_currentDrawOrder == entry.order && m_stateIndex == entry.stateIndex &&
           m_transformStack.size() == entry.transforms && m_frameHash.lastObject == entry.lastObject && m_batching == entry.batching &&
           m_atlas.get() == entry.atlas;
}

void DrawPool::stampTexture(const TexturePtr& texture, uint32_t placement)
{
    // Read before the recording reads them: a texture that changes meanwhile
    // fails its replay rather than replaying what it no longer is.
    DrawSegment::TextureStamp stamp{ texture, texture->getHash(), texture->getId(), placement };
    std::vector<DrawSegment::TextureStamp>& stamps = m_segments[m_openSegments - 1].textures;
    addStamps(stamps, { stamp });
}

void DrawPool::addStamps(std::vector<DrawSegment::TextureStamp>& to, const std::vector<DrawSegment::TextureStamp>& from)
{
    // A widget draws a font and an image in turn: the last few are looked at.
    constexpr size_t Looked = 4;
    for (const DrawSegment::TextureStamp& stamp : from) {
        const size_t start = to.size() > Looked ? to.size() - Looked : 0;
        bool known = false;
        for (size_t i = start; i < to.size() && !known; ++i)
            known = to[i].texture == stamp.texture && to[i].hash == stamp.hash && to[i].id == stamp.id && to[i].placement == stamp.placement;
        if (!known)
            to.push_back(stamp);
    }
}

bool DrawPool::stampsHold(const std::vector<DrawSegment::TextureStamp>& stamps) const
{
    for (const DrawSegment::TextureStamp& stamp : stamps) {
        const Texture& texture = *stamp.texture;
        if (texture.getHash() != stamp.hash || texture.getId() != stamp.id)
            return false;
        const uint32_t placement = m_atlas ? m_atlas->placementOf(texture).serial : 0;
        if (placement != stamp.placement)
            return false;
    }
    return true;
}

void DrawPool::beginSegment(bool keeping)
{
    // Grouped draws find their group by its place in the frame's lists.
    if (m_alwaysGroupDrawings || !isEnabled()) {
        ++m_collapsedSegments;
        return;
    }
    if (m_segments.size() <= m_openSegments)
        m_segments.emplace_back();
    OpenSegment& open = m_segments[m_openSegments++];
    const DrawState& current = m_states[m_stateIndex];
    open.replayable = m_onlyOnceFlags == 0 && m_boundDepth < 0 && !current.action;
    open.textures.clear();
    open.drawn = {};
    open.entry = poolState();
    open.outerFrameHash = m_frameHash.current;
    m_frameHash.current = 0;
    open.direct = !keeping;
    if (open.direct)
        return;
    for (size_t i = 0; i < DrawOrders; ++i)
        open.outer[i].swap(m_objects[i]);
}

bool DrawPool::endSegment(DrawSegment* kept, bool callerReplayable)
{
    if (m_openSegments == 0) {
        if (m_collapsedSegments > 0)
            --m_collapsedSegments;
        if (kept)
            kept->clear();
        return false;
    }
    OpenSegment& open = m_segments[m_openSegments - 1];
    const DrawSegment::PoolState exit = poolState();
    const bool replayable = callerReplayable && open.replayable && m_onlyOnceFlags == 0 && m_boundDepth < 0 && exit.stateIndex == open.entry.stateIndex &&
                            exit.transforms == open.entry.transforms && !m_states[m_stateIndex].action;
    const uint64_t hash = m_frameHash.current;

    if (kept) {
        kept->clear();
        if (replayable && !open.direct) {
            for (size_t i = 0; i < DrawOrders; ++i) {
                if (!m_objects[i].empty())
                    kept->m_filledOrders |= static_cast<uint8_t>(1u << i);
                for (const DrawObject& object : m_objects[i]) {
                    DrawObject& copy = kept->m_objects[i].emplace_back(object);
                    if (object.coords) {
                        copy.coords = kept->takeBuffer();
                        *copy.coords = *object.coords;
                    }
                }
            }
            kept->m_textures = open.textures;
            kept->m_drawn = open.drawn;
            kept->m_entry = open.entry;
            kept->m_exit = exit;
            kept->m_exitAsEntry = sameSettings(exit, open.entry);
            kept->m_frameHash = hash;
            kept->m_pool = this;
            kept->m_valid = true;
        }
    }

    // Joined the way a replay joins the kept copies.
    for (size_t i = 0; i < DrawOrders && !open.direct; ++i) {
        std::vector<DrawObject>& target = open.outer[i];
        std::vector<DrawObject>& source = m_objects[i];
        size_t first = 0;
        if (!target.empty() && !source.empty() && joinObject(target.back(), source.front()))
            first = 1;
        target.insert(target.end(), std::make_move_iterator(source.begin() + static_cast<std::ptrdiff_t>(first)), std::make_move_iterator(source.end()));
        source.clear();
        m_objects[i].swap(target);
    }
    m_frameHash.current = open.outerFrameHash;
    drawhash::combine(m_frameHash.current, hash);

    --m_openSegments;
    if (m_openSegments != 0) {
        OpenSegment& parent = m_segments[m_openSegments - 1];
        parent.replayable = parent.replayable && replayable;
        addStamps(parent.textures, open.textures);
        parent.drawn.add(open.drawn);
    }
    return replayable && kept && !open.direct;
}

bool DrawPool::replaySegment(const DrawSegment& segment)
{
    if (!segment.m_valid || segment.m_pool != this || m_alwaysGroupDrawings || m_onlyOnceFlags != 0 || m_boundDepth >= 0)
        return false;
    if (m_states[m_stateIndex].action || !entryHolds(segment.m_entry) || !stampsHold(segment.m_textures))
        return false;

    for (uint8_t orders = segment.m_filledOrders; orders != 0; orders &= static_cast<uint8_t>(orders - 1)) {
        const auto i = static_cast<size_t>(std::countr_zero(orders));
        joinCopies(m_objects[i], segment.m_objects[i]);
    }
    drawhash::combine(m_frameHash.current, segment.m_frameHash);
    m_frameHash.lastObject = segment.m_exit.lastObject;

    // The state the recording left behind; most leave it as they found it,
    // which the entry test has just found here.
    if (!segment.m_exitAsEntry) {
        if (!segment.m_exit.holdsIn(m_states[m_stateIndex]))
            segment.m_exit.setIn(state());
        m_scale = segment.m_exit.scale;
        m_currentDrawOrder = segment.m_exit.order;
    }

    // What the copies cover, as their recording would have noted it here.
    const DrawSegment::DrawnBounds& drawn = segment.m_drawn;
    if (m_tracksTransparency && m_boundDepth < 0) {
        if (drawn.anywhere)
            m_drawnOverAll = true;
        if (m_transparent.isValid())
            applyDrawnOver(drawn.first, false);
        applyDrawnOver(drawn.later, false);
    }
    if (m_openSegments != 0) {
        OpenSegment& parent = m_segments[m_openSegments - 1];
        if (!segment.m_textures.empty())
            addStamps(parent.textures, segment.m_textures);
        parent.drawn.add(drawn);
    }
    return true;
}

void DrawPool::collapseSegments()
{
    while (m_openSegments != 0) {
        endSegment(nullptr, false);
        ++m_collapsedSegments;
    }
}

void DrawPool::joinCopies(std::vector<DrawObject>& target, const std::vector<DrawObject>& source)
{
    size_t first = 0;
    if (!target.empty() && !source.empty() && joinObject(target.back(), source.front()))
        first = 1;
    for (size_t i = first; i < source.size(); ++i) {
        DrawObject& copy = target.emplace_back(source[i]);
        if (source[i].coords) {
            copy.coords = getCoordsBuffer();
            *copy.coords = *source[i].coords;
        }
    }
}
