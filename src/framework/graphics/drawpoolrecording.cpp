// What each add records: the draw's state and merge hashes, its geometry
// in the frame hash, the ways from a texture or an atlas layer to the
// batch, actions and the reset of a frame's recording.

#include "drawpool.h"

#include <bit>

#include "drawhash.h"
#include "textureatlas.h"
#include "vertexcolor.h"

namespace
{
    std::atomic<uint64_t> recordingSerials{ 0 };
}

uint64_t DrawPool::computeStateHash()
{
    const DrawState& s = m_states[m_stateIndex];
    uint64_t hash = 0;
    // Draws into different temporary frame buffers never merge.
    if (m_boundDepth >= 0)
        drawhash::combine(hash, drawhash::ofInt(m_frameBufferSequence));
    if (s.blendEquation != DrawState::BlendFuncAdd)
        drawhash::combine(hash, drawhash::ofInt(s.blendEquation));
    if (s.compositionMode != 0)
        drawhash::combine(hash, drawhash::ofInt(s.compositionMode));
    if (s.opacity < 1.0f)
        drawhash::combine(hash, drawhash::ofFloat(s.opacity));
    if (s.clipRect.isValid())
        drawhash::combine(hash, drawhash::ofRect(s.clipRect));
    if (s.shaderProgram)
        drawhash::combine(hash, s.shaderProgram->getHash());
    if (!s.transformMatrix.isIdentity())
        drawhash::combine(hash, s.transformMatrix.hash());
    m_stateHash = hash;
    m_stateHashStale = false;
    return hash;
}

namespace
{
    // A texture's part of a merge hash. One without a GL name yet still
    // keeps its draws apart from untextured ones.
    uint64_t textureMergeWord(uint64_t textureHash, uint32_t textureUniqueId)
    {
        return textureHash != 0 ? textureHash : drawhash::ofInt(0x7E47000000000000ull | textureUniqueId);
    }
}

uint64_t DrawPool::computeMergeHash(const Texture* texture, uint64_t textureHash, uint32_t textureUniqueId, uint32_t rgba)
{
    // A changed state makes the other remembered hash stale as well.
    const bool stateChanged = m_stateHashStale;
    uint64_t hash = stateHash();
    // A shader of its own reads the colour from its uniform: then the colour
    // keeps draws apart.
    m_hashBatchable = m_batching && m_states[m_stateIndex].shaderProgram == nullptr;
    if (!m_hashBatchable && rgba != Color::white.rgba())
        drawhash::combine(hash, drawhash::ofInt(rgba));
    if (texture)
        drawhash::combine(hash, textureMergeWord(textureHash, textureUniqueId));
    m_mergeSlot ^= 1;
    if (stateChanged)
        m_merges[m_mergeSlot ^ 1].valid = false;
    m_merges[m_mergeSlot] = MergeKey{ texture, textureHash, textureUniqueId, rgba, hash, true };
    return hash;
}

uint64_t DrawPool::unbatchedMergeHash(const Texture* texture, const Color& color)
{
    // Such a draw joins a batch only of its own colour, the colour as its
    // floats: the uniform draws it. The remembered hashes stand for neither
    // it nor the draw after it.
    uint64_t hash = stateHash();
    m_merges[0].valid = m_merges[1].valid = false;
    m_hashBatchable = false;
    const auto bits = [](float channel) { return uint64_t{ std::bit_cast<uint32_t>(channel) }; };
    drawhash::combine(hash, drawhash::ofInt(0xC0102000ull << 32 | color.rgba()));
    drawhash::combine(hash, drawhash::ofInt(bits(color.r()) << 32 | bits(color.g())));
    drawhash::combine(hash, drawhash::ofInt(bits(color.b()) << 32 | bits(color.a())));
    if (texture)
        drawhash::combine(hash, textureMergeWord(texture->getHash(), texture->getUniqueId()));
    return hash;
}

inline uint64_t DrawPool::mergeHash(const Texture* texture, const Color& color)
{
    // A colour a vertex word cannot carry stays out of batches of vertex colours.
    if (!vertexcolor::fits(color)) [[unlikely]]
        return unbatchedMergeHash(texture, color);
    const uint32_t rgba = color.rgba();
    const uint64_t textureHash = texture ? texture->getHash() : 0;
    const uint32_t textureUniqueId = texture ? texture->getUniqueId() : 0;
    // Whatever changes the state marks its hash stale, so an unchanged state
    // with the texture and colour of one of the two remembered hashes has its hash.
    const auto matches = [&](const MergeKey& key) {
        return key.valid && texture == key.texture && textureHash == key.textureHash && textureUniqueId == key.textureUniqueId &&
               (rgba == key.color || m_hashBatchable);
    };
    if (m_stateHashStale) [[unlikely]]
        return computeMergeHash(texture, textureHash, textureUniqueId, rgba);
    if (matches(m_merges[m_mergeSlot])) [[likely]]
        return m_merges[m_mergeSlot].hash;
    if (matches(m_merges[m_mergeSlot ^ 1])) {
        m_mergeSlot ^= 1;
        return m_merges[m_mergeSlot].hash;
    }
    return computeMergeHash(texture, textureHash, textureUniqueId, rgba);
}

inline uint64_t DrawPool::rectSource(const Rect& src, uint32_t rgba) const
{
    return drawhash::ofSource(src, m_hashBatchable ? (uint64_t{ 1 } << 32 | rgba) : 0);
}

inline bool DrawPool::hashGeometry(const DrawMethod& method, const CoordsBuffer* coords, uint64_t hash, uint32_t rgba)
{
    if (!m_wantsFrameBuffer && !m_publishOnChange)
        return true;

    uint64_t geometry = hash;
    // The colour the vertices carry: a rectangle takes it into its own hash.
    if (m_hashBatchable && method.kind != DrawMethod::RECT && method.kind != DrawMethod::REPEATED_RECT)
        drawhash::combine(geometry, drawhash::ofInt(rgba));
    switch (method.kind) {
        case DrawMethod::TRIANGLE:
            drawhash::combine(geometry, drawhash::ofPoint(method.a));
            drawhash::combine(geometry, drawhash::ofPoint(method.b));
            drawhash::combine(geometry, drawhash::ofPoint(method.c));
            break;
        case DrawMethod::BOUNDING_RECT:
            if (method.dest.isValid())
                drawhash::combine(geometry, drawhash::ofRect(method.dest));
            if (method.innerLineWidth != 0)
                drawhash::combine(geometry, drawhash::ofInt(method.innerLineWidth));
            break;
        default:
            // An empty rectangle has edges too: hashing them saves the tests.
            drawhash::combine(geometry, drawhash::ofRects(method.dest, rectSource(method.src, rgba)));
            break;
    }
    // A prepared buffer's geometry is its content: a text that changes
    // changes the frame.
    if (coords) {
        drawhash::combine(geometry, drawhash::ofFloats(coords->getVertexArray(), coords->getVertices().size()) ^
                                        drawhash::ofFloats(coords->getTextureCoordArray(), coords->getTextureCoords().size()));
        if (!method.coordsOffset.isNull())
            drawhash::combine(geometry, drawhash::ofPoint(method.coordsOffset));
    }
    return takeGeometry(geometry, coords != nullptr);
}

inline bool DrawPool::takeGeometry(uint64_t geometry, bool prepared)
{
    // Drawn straight to the screen, a repeat blends again: it is kept, and
    // counted, so a frame with one more of it differs from the last.
    if (!m_wantsFrameBuffer) {
        drawhash::combine(m_frameHash.current, geometry);
        return true;
    }
    if (geometry == m_frameHash.lastObject)
        return prepared;
    m_frameHash.lastObject = geometry;
    drawhash::combine(m_frameHash.current, geometry);
    return true;
}

void DrawPool::add(const Color& color, const TexturePtr& texture, const DrawMethod& method, const CoordsBufferPtr& coordsBuffer,
                   const AtlasPlacement& madeFor)
{
    if (texture && !method.src.isValid() && (!coordsBuffer || coordsBuffer->size() == 0)) {
        resetOnlyOnce();
        return;
    }
    if (wantsDrawnBounds())
        noteDrawnOver(method, coordsBuffer.get());
    // The draws that may come from an atlas layer leave the short path.
    if (texture && (coordsBuffer || m_atlas)) {
        addFromAtlas(color, texture, method, coordsBuffer, madeFor);
        return;
    }
    if (texture && m_openSegments != 0) [[unlikely]]
        stampTexture(texture, 0);
    record(color, texture, nullptr, method, coordsBuffer);
}

void DrawPool::addFromAtlas(const Color& color, const TexturePtr& texture, const DrawMethod& method, const CoordsBufferPtr& coordsBuffer,
                            const AtlasPlacement& madeFor)
{
    if (coordsBuffer) {
        addTexturedCoords(color, texture, method, coordsBuffer, madeFor);
        return;
    }
    const AtlasPlacement now = m_atlas->placementOf(*texture);
    if (m_openSegments != 0) [[unlikely]]
        stampTexture(texture, now.serial);
    if (now.inAtlas()) {
        DrawMethod moved = method;
        moved.src.translate(now.offset);
        record(color, texture, now.layerTexture, moved, nullptr);
        return;
    }
    record(color, texture, nullptr, method, nullptr);
}

void DrawPool::addTexturedCoords(const Color& color, const TexturePtr& texture, const DrawMethod& method, const CoordsBufferPtr& coordsBuffer,
                                 const AtlasPlacement& madeFor)
{
    // Read once: the main thread may place or free the region meanwhile, and
    // the coordinates must match the layer they are drawn from.
    const AtlasPlacement now = m_atlas ? m_atlas->placementOf(*texture) : AtlasPlacement();
    if (m_openSegments != 0) [[unlikely]]
        stampTexture(texture, now.serial);
    if (now == madeFor) {
        record(color, texture, now.layerTexture, method, coordsBuffer);
        return;
    }
    // A texture's own texels past its edges (a repeating texture) would read
    // its neighbours in a layer: such a buffer stays on the texture itself.
    if (!madeFor.inAtlas() && !coordsBuffer->textureCoordsWithin(now.size)) {
        record(color, texture, nullptr, method, coordsBuffer);
        return;
    }
    // Same texture, same size: only the texels' origin differs.
    const Point shift = now.offset - madeFor.offset;
    m_movedCoords->clear();
    m_movedCoords->appendMoved(*coordsBuffer, static_cast<float>(shift.x), static_cast<float>(shift.y));
    record(color, texture, now.layerTexture, method, m_movedCoords);
}

void DrawPool::addTexturedRectFromAtlas(const Rect& dest, const TexturePtr& texture, const Rect& src, const Color& color)
{
    DrawMethod method;
    method.dest = dest;
    method.src = src;
    const AtlasPlacement now = m_atlas->placementOf(*texture);
    if (!now.inAtlas()) {
        record(color, texture, nullptr, method, NoCoords);
        return;
    }
    method.src.translate(now.offset);
    const uint32_t rgba = color.rgba();
    const uint64_t hash = mergeHash(now.layerTexture, color);
    // Most such draws are names and pictures joining the batch before them:
    // the rule is asked here rather than past place's call.
    auto& list = m_objects[orderIndex(m_currentDrawOrder)];
    if (!list.empty()) {
        DrawObject& last = list.back();
        const BatchJoin join = batchJoin(last, candidate(hash, rgba, true));
        if (join != BatchJoin::None) {
            if (hashGeometry(method, nullptr, hash, rgba))
                appendToBatch(last, join, drawPiece(color, texture, now.layerTexture, method, NoCoords, hash));
            resetOnlyOnce();
            return;
        }
    }
    if (!hashGeometry(method, nullptr, hash, rgba)) {
        resetOnlyOnce();
        return;
    }
    recordNewObject(color, texture, now.layerTexture, method, NoCoords, hash);
}

inline void DrawPool::record(const Color& color, const TexturePtr& texture, Texture* layerTexture, const DrawMethod& method, const CoordsBufferPtr& coordsBuffer)
{
    const uint32_t rgba = color.rgba();
    const uint64_t hash = mergeHash(layerTexture ? layerTexture : texture.get(), color);
    if (!hashGeometry(method, coordsBuffer.get(), hash, rgba)) {
        resetOnlyOnce();
        return;
    }
    place(color, texture, layerTexture, method, coordsBuffer, hash);
}

void DrawPool::addAction(std::function<void()> action)
{
    if (!action)
        return;
    // What an action draws is not known here: its frame is always handed
    // over, and it may draw anywhere.
    if (m_publishOnChange)
        m_forcePublish = true;
    if (tracksDrawnOver())
        m_drawnOverAll = true;
    else if (m_tracksTransparency && m_boundDepth < 0 && !m_transparent.isValid())
        m_actionBeforeTransparent = true;
    m_hasActions = true;
    recordAction(std::move(action));
}

void DrawPool::addBoundedAction(std::function<void()> action, const Rect& bounds, uint64_t key)
{
    if (!action)
        return;
    if (m_wantsFrameBuffer || m_publishOnChange) {
        uint64_t hash = drawhash::ofRect(bounds);
        drawhash::combine(hash, key);
        m_frameHash.put(hash);
    }
    if (tracksDrawnOver())
        noteDrawnOver(bounds);
    m_hasActions = true;
    DrawObject& object = recordAction(std::move(action), DrawObject::ActionKind::Bounded);
    object.frameBufferRect = bounds;
    object.actionKey = key;
}

DrawObject& DrawPool::recordAction(std::function<void()> action, DrawObject::ActionKind kind)
{
    // A kept stretch replays draws, never what an action does.
    markUnreplayable();
    DrawObject& object = m_objects[orderIndex(actionOrder())].emplace_back();
    object.action = std::move(action);
    object.actionKind = kind;
    return object;
}

void DrawPool::addPictureStep(const Rect& dest, const Rect& src, const Color& color)
{
    // Where the picture lands is part of the frame: a map widget resized with
    // nothing moving on it draws the same things into its frame buffer.
    if (m_wantsFrameBuffer || m_publishOnChange)
        m_frameHash.put(drawhash::ofRects(dest, src, color.rgba()));
    recordAction([this, dest, src, color] { prepareFrameBuffer(dest, src, color); }, DrawObject::ActionKind::PicturePlacement);
}

void DrawPool::flush()
{
    collapseSegments();
    for (auto& list : m_objects)
        appendMerging(m_flushedObjects, list);
    // Later draws must not join buffers that are already drawn earlier.
    m_groups.clear();
}

void DrawPool::clearRecording()
{
    for (auto& list : m_objects)
        list.clear();
    m_flushedObjects.clear();
    m_groups.clear();
}

void DrawPool::resetState()
{
    for (size_t i = 0; i < m_openSegments; ++i)
        for (auto& list : m_segments[i].outer)
            list.clear();
    m_openSegments = 0;
    m_collapsedSegments = 0;
    m_previousRecordingSerial = m_recordingSerial;
    m_recordingSerial = recordingSerials.fetch_add(1, std::memory_order_relaxed) + 1;
    m_forcePublish = m_repaintRequested.exchange(false, std::memory_order_acq_rel);
    if (m_forcePublish) {
        m_refreshTimer.restart(1000);
        m_frameHash.current = 1;
    }
    clearRecording();
    m_parameters.clear();
    m_frameHash.reset();
    m_stateIndex = 0;
    m_states[0] = DrawState();
    m_stateHashStale = true;
    m_onlyOnceFlags = 0;
    m_savedShaderAction = nullptr;
    m_transformStack.clear();
    m_boundDepth = -1;
    m_refusedBinds = 0;
    m_frameBufferSequence = 0;
    m_shaderRefreshDelay = 0;
    m_scale = 1.0f;
    m_currentDrawOrder = DrawOrder::FIRST;
    m_transparent = Rect();
    m_drawnOver = Rect();
    m_drawnOverAll = false;
    m_actionBeforeTransparent = false;
    m_hasActions = false;
    m_laterOrderBounds.clear();
}
