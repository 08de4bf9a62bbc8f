// The batch: a draw joins the object before it as the merge rule
// (batchJoin) says, or starts an object of its own; recorded objects join
// the same way when lists are put together.

#include "drawpool.h"

#include "drawhash.h"
#include "textureatlas.h"

template<typename Piece>
void DrawPool::appendMixed(DrawObject& batch, const Piece& piece)
{
    CoordsBuffer& buffer = *batch.coords;
    const bool batchTextured = isTextured(batch.state);
    const bool colours = buffer.hasColors() || piece.hasColors() || piece.rgba() != batch.state.color.rgba();
    const bool texturing = buffer.hasTexturing() || piece.hasTexturing() || piece.textured() != batchTextured;
    // The batch's own vertices keep its colour and texturing; its colour
    // then comes from them alone.
    if (colours && !buffer.hasColors()) {
        buffer.fillColors(batch.state.color);
        batch.state.color = Color::white;
    }
    if (texturing && !buffer.hasTexturing())
        buffer.fillTexturing(batchTextured);
    if (piece.textured() && !batchTextured)
        piece.giveTexture(batch);
    piece.appendMixed(buffer, colours, texturing);
}

// The recording's textured rectangles from an atlas join from another file.
template void DrawPool::appendMixed(DrawObject& batch, const DrawPiece& piece);

void DrawPool::appendGeometry(CoordsBuffer& buffer, const DrawMethod& method, const CoordsBufferPtr& coordsBuffer)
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

void DrawPool::DrawPiece::appendMixed(CoordsBuffer& buffer, bool colours, bool texturing) const
{
    // The common join (names and bars differ in colour): a textured rectangle
    // into a buffer of coloured vertices, written in one pass. Such a
    // buffer's colours always reach its last vertex.
    if (colours && !texturing && !coords && method.kind == DrawMethod::RECT && method.src.isValid()) {
        buffer.addColoredRect(method.dest, method.src, color);
        return;
    }
    appendGeometry(buffer, method, coords);
    if (texturing)
        buffer.fillTexturing(textured());
    if (colours)
        buffer.fillColors(color);
}

void DrawPool::DrawPiece::giveTexture(DrawObject& batch) const
{
    assignTexture(batch, texture, layerTexture, atlas);
    batch.state.hash = hash;
}

void DrawPool::ObjectPiece::giveTexture(DrawObject& batch) const
{
    batch.state.texture = object.state.texture;
    batch.state.textureId = object.state.textureId;
    batch.state.textureMatrixId = object.state.textureMatrixId;
    batch.heldTexture = object.heldTexture;
    batch.state.hash = object.state.hash;
}

void DrawPool::place(const Color& color, const TexturePtr& texture, Texture* layerTexture, const DrawMethod& method,
                     const CoordsBufferPtr& coordsBuffer, uint64_t hash)
{
    // Most draws join the buffer of the draw before: that path stays short,
    // and whatever starts a new object is kept out of it.
    auto& list = m_objects[orderIndex(m_currentDrawOrder)];
    if (!list.empty()) {
        DrawObject& last = list.back();
        const BatchJoin join = batchJoin(last, candidate(hash, color.rgba(), texture != nullptr));
        if (join != BatchJoin::None) {
            appendToBatch(last, join, drawPiece(color, texture, layerTexture, method, coordsBuffer, hash));
            resetOnlyOnce();
            return;
        }
    }
    recordNewObject(color, texture, layerTexture, method, coordsBuffer, hash);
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
            // The rule judges a draw against the object just before it; a
            // group is found by its key, this draw's merge hash, wherever it
            // lies, so it is of the draw's state and texture: batchable, it
            // takes the draw with vertex colours where they differ, and
            // unbatched (the colour in the key) as it is.
            DrawObject& group = list[it->second];
            appendToBatch(group, group.state.batchable ? BatchJoin::Mixed : BatchJoin::AsIs,
                          drawPiece(color, texture, layerTexture, method, coordsBuffer, hash));
            resetOnlyOnce();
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
    return { state.hash, state.settingsHash, state.color.rgba(), state.batchable, isTextured(state), plain };
}

void DrawPool::appendMerging(std::vector<DrawObject>& target, std::vector<DrawObject>& source)
{
    if (source.empty())
        return;
    size_t first = 0;
    // Only an object that joins as it is: a mixed join would write vertex
    // colours over the whole batch before it.
    if (!target.empty() && batchJoin(target.back(), candidateOf(source.front())) == BatchJoin::AsIs) {
        appendToBatch(target.back(), BatchJoin::AsIs, ObjectPiece{ source.front() });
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
    appendToBatch(into, join, ObjectPiece{ next });
    return true;
}
