// The batch: a draw joins the object before it as the merge rule
// (batchJoin) says, or starts an object of its own; recorded objects join
// the same way when lists are put together.

#include "drawpool.h"

#include "drawhash.h"
#include "textureatlas.h"

namespace
{
    bool textured(const DrawState& state) { return state.texture || state.textureId != 0; }
}

void DrawPool::addToBatch(DrawObject& last, const Rect& dest, const Rect& src, const Color& color)
{
    CoordsBuffer& buffer = *last.coords;
    if (!buffer.hasColors()) {
        // A batch of one colour so far (creatures of the same health often
        // make one) stays without vertex colours while the colour holds.
        if (color.rgba() == last.state.color.rgba()) {
            buffer.addRect(dest, src);
            return;
        }
        buffer.fillColors(last.state.color);
        last.state.color = Color::white;
    }
    buffer.addColoredRect(dest, src, color);
}

void DrawPool::place(const Color& color, const TexturePtr& texture, Texture* layerTexture, const DrawMethod& method,
                            const CoordsBufferPtr& coordsBuffer, uint64_t hash)
{
    // Most draws join the buffer of the draw before: that path stays short,
    // and whatever starts a new object is kept out of it.
    auto& list = m_objects[orderIndex(m_currentDrawOrder)];
    if (!list.empty()) {
        DrawObject& last = list.back();
        switch (batchJoin(last, candidate(hash, color.rgba(), texture != nullptr))) {
            case BatchJoin::AsIs:
                appendGeometry(*last.coords, method, coordsBuffer);
                resetOnlyOnce();
                return;
            case BatchJoin::Mixed:
                joinBatch(last, color, texture, layerTexture, method, coordsBuffer, hash);
                return;
            case BatchJoin::None:
                break;
        }
    }
    recordNewObject(color, texture, layerTexture, method, coordsBuffer, hash);
}

void DrawPool::joinBatch(DrawObject& object, const Color& color, const TexturePtr& texture, Texture* layerTexture, const DrawMethod& method,
                         const CoordsBufferPtr& coordsBuffer, uint64_t hash)
{
    CoordsBuffer& buffer = *object.coords;
    const bool objectTextured = object.state.texture || object.state.textureId != 0;
    const bool textured = texture != nullptr;
    // The common join (names and bars differ in colour): a textured rectangle
    // into a textured buffer of coloured vertices, written in one pass. Such
    // a buffer's colours always reach its last vertex.
    if (textured && objectTextured && buffer.hasColors() && !buffer.hasTexturing() && !coordsBuffer && method.kind == DrawMethod::RECT &&
        method.src.isValid()) {
        buffer.addColoredRect(method.dest, method.src, color);
        resetOnlyOnce();
        return;
    }
    if (color.rgba() != object.state.color.rgba() && !buffer.hasColors()) {
        buffer.fillColors(object.state.color);
        object.state.color = Color::white;
    }
    if (textured != objectTextured && !buffer.hasTexturing())
        buffer.fillTexturing(objectTextured);
    if (textured && !objectTextured) {
        assignTexture(object, texture, layerTexture, m_atlas.get());
        object.state.hash = hash;
    }
    appendGeometry(buffer, method, coordsBuffer);
    if (buffer.hasTexturing())
        buffer.fillTexturing(textured);
    if (buffer.hasColors())
        buffer.fillColors(color);
    resetOnlyOnce();
}

void DrawPool::assignTexture(DrawObject& object, const TexturePtr& texture, Texture* layerTexture, const TextureAtlas* atlas)
{
    DrawState& state = object.state;
    if (layerTexture) {
        state.textureId = layerTexture->getId();
        state.textureMatrixId = layerTexture->getMatrixId();
    } else if (texture && texture->getId() != 0 && texture->canAtlas() && (!atlas || !atlas->canAdd(*texture))) {
        // Drawn by its GL name: the frame holds the texture until it is
        // drawn, so the name cannot be freed and handed to another meanwhile.
        state.textureId = texture->getId();
        state.textureMatrixId = texture->getMatrixId();
        object.heldTexture = texture;
    } else {
        state.texture = texture;
    }
}

void DrawPool::recordNewObject(const Color& color, const TexturePtr& texture, Texture* layerTexture, const DrawMethod& method,
                               const CoordsBufferPtr& coordsBuffer, uint64_t hash)
{
    auto& list = m_objects[orderIndex(m_currentDrawOrder)];
    uint64_t groupKey = 0;
    if (m_alwaysGroupDrawings) {
        groupKey = hash;
        drawhash::combine(groupKey, static_cast<uint64_t>(m_currentDrawOrder));
        if (const auto it = m_groups.find(groupKey); it != m_groups.end() && it->second < list.size()) {
            DrawObject& group = list[it->second];
            if (group.state.batchable) {
                joinBatch(group, color, texture, layerTexture, method, coordsBuffer, hash);
            } else {
                appendGeometry(*group.coords, method, coordsBuffer);
                resetOnlyOnce();
            }
            return;
        }
    }

    if (m_alwaysGroupDrawings)
        m_groups[groupKey] = list.size();
    // Made in place: an object is large, and a widget records three of them.
    DrawObject& object = list.emplace_back(m_states[m_stateIndex]);
    object.coords = getCoordsBuffer();
    object.state.hash = hash;
    object.state.color = color;
    object.state.batchable = m_hashBatchable;
    object.state.settingsHash = m_stateHash;
    assignTexture(object, texture, layerTexture, m_atlas.get());
    appendGeometry(*object.coords, method, coordsBuffer);
    resetOnlyOnce();
}

inline void DrawPool::appendGeometry(CoordsBuffer& buffer, const DrawMethod& method, const CoordsBufferPtr& coordsBuffer)
{
    if (!coordsBuffer && method.kind == DrawMethod::RECT) {
        if (method.src.isValid())
            buffer.addRect(method.dest, method.src);
        else
            buffer.addRect(method.dest);
    } else {
        addGeometry(buffer, method, coordsBuffer);
    }
}

void DrawPool::addGeometry(CoordsBuffer& buffer, const DrawMethod& method, const CoordsBufferPtr& coordsBuffer)
{
    if (coordsBuffer) {
        if (method.coordsOffset.isNull())
            buffer.append(*coordsBuffer);
        else
            buffer.appendShifted(*coordsBuffer, static_cast<float>(method.coordsOffset.x), static_cast<float>(method.coordsOffset.y));
        return;
    }
    switch (method.kind) {
        case DrawMethod::RECT:
            if (method.src.isValid())
                buffer.addRect(method.dest, method.src);
            else
                buffer.addRect(method.dest);
            break;
        case DrawMethod::TRIANGLE:
            buffer.addTriangle(method.a, method.b, method.c);
            break;
        case DrawMethod::REPEATED_RECT:
            buffer.addRepeatedRects(method.dest, method.src);
            break;
        case DrawMethod::BOUNDING_RECT:
            buffer.addBoudingRect(method.dest, method.innerLineWidth);
            break;
    }
}

DrawPool::BatchCandidate DrawPool::candidateOf(const DrawObject& object)
{
    const DrawState& state = object.state;
    const bool plain = object.coords && !object.coords->hasColors() && !object.coords->hasTexturing();
    return { state.hash, state.settingsHash, state.color.rgba(), state.batchable, state.texture || state.textureId != 0, plain };
}

bool DrawPool::joinsWhole(const DrawObject& into, const DrawObject& next)
{
    return batchJoin(into, candidateOf(next)) == BatchJoin::AsIs;
}

void DrawPool::appendMerging(std::vector<DrawObject>& target, std::vector<DrawObject>& source)
{
    if (source.empty())
        return;
    size_t first = 0;
    if (!target.empty() && joinsWhole(target.back(), source.front())) {
        target.back().coords->append(*source.front().coords);
        first = 1;
    }
    if (target.empty()) {
        target.swap(source);
    } else {
        target.insert(target.end(), std::make_move_iterator(source.begin() + static_cast<std::ptrdiff_t>(first)), std::make_move_iterator(source.end()));
    }
    source.clear();
}

bool DrawPool::joinObject(DrawObject& into, const DrawObject& next)
{
    if (!next.coords || into.isAction() || next.isAction())
        return false;
    const BatchJoin join = batchJoin(into, candidateOf(next));
    if (join == BatchJoin::None)
        return false;
    const DrawState& a = into.state;
    const DrawState& b = next.state;
    CoordsBuffer& buffer = *into.coords;
    if (join == BatchJoin::AsIs) {
        buffer.append(*next.coords);
        return true;
    }
    const bool intoTextured = textured(a);
    const bool nextTextured = textured(b);

    const bool colours = buffer.hasColors() || next.coords->hasColors() || a.color.rgba() != b.color.rgba();
    if (colours && !buffer.hasColors()) {
        buffer.fillColors(a.color);
        into.state.color = Color::white;
    }
    const bool texturing = buffer.hasTexturing() || next.coords->hasTexturing() || intoTextured != nextTextured;
    if (texturing && !buffer.hasTexturing())
        buffer.fillTexturing(intoTextured);
    if (nextTextured && !intoTextured) {
        into.state.texture = b.texture;
        into.state.textureId = b.textureId;
        into.state.textureMatrixId = b.textureMatrixId;
        into.heldTexture = next.heldTexture;
        into.state.hash = b.hash;
    }
    buffer.appendBatch(*next.coords, b.color, nextTextured, colours, texturing);
    return true;
}
