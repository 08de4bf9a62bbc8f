#include "drawpool.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <mutex>

#include <GL/glew.h>

#include <framework/stdext/logger.h>

#include "drawhash.h"
#include "graphics.h"
#include "painter.h"
#include "textureatlas.h"
#include "vertexcolor.h"

namespace
{
    enum OnlyOnce : uint32_t
    {
        ONLY_ONCE_OPACITY = 1 << 0,
        ONLY_ONCE_BLEND_EQUATION = 1 << 1,
        ONLY_ONCE_CLIP_RECT = 1 << 2,
        ONLY_ONCE_COMPOSITION_MODE = 1 << 3,
        ONLY_ONCE_SHADER = 1 << 4
    };

    Matrix3 multiply(const Matrix3& a, const Matrix3& b)
    {
        float r[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r[i][j] = a.at(i, 0) * b.at(0, j) + a.at(i, 1) * b.at(1, j) + a.at(i, 2) * b.at(2, j);
        return { r[0][0], r[0][1], r[0][2], r[1][0], r[1][1], r[1][2], r[2][0], r[2][1], r[2][2] };
    }

    std::atomic<uint64_t> recordingSerials{ 0 };
    size_t orderIndex(DrawOrder order) { return std::min<size_t>(static_cast<size_t>(order), DrawPool::DrawOrders - 1); }
}

const CoordsBufferPtr DrawPool::NoCoords;
const AtlasPlacement DrawPool::NoPlacement;

std::unique_ptr<DrawPool> DrawPool::create(DrawPoolType type)
{
    auto pool = std::make_unique<DrawPool>(type);
    switch (type) {
        case DrawPoolType::MAP:
            pool->m_wantsFrameBuffer = true;
            break;
        case DrawPoolType::CREATURE_INFORMATION:
        case DrawPoolType::FOREGROUND_MAP:
            pool->m_alwaysGroupDrawings = true;
            pool->m_publishOnChange = true;
            pool->m_refreshDelay = 2;
            break;
        case DrawPoolType::FOREGROUND:
            pool->m_wantsFrameBuffer = true;
            pool->m_tracksTransparency = true;
            pool->m_refreshDelay = 100;
            break;
        default:
            break;
    }
    pool->resize(Size(-1, -1));
    return pool;
}

DrawPool::DrawPool(DrawPoolType type) : m_type(type)
{
    m_transformStack.reserve(MaxTransforms);
}

DrawPool::~DrawPool()
{
    m_enabled.store(false, std::memory_order_relaxed);
    clearRecording();
    m_publishList.clear();
    m_drawingList.clear();
}

bool DrawPool::ensureFrameBuffer()
{
    if (m_frameBuffer)
        return true;
    // Frame buffers are GL objects: made once the device is up, on the main thread.
    if (!m_wantsFrameBuffer || !g_graphics.isAlive() || !GlName::onMainThread())
        return false;
    m_frameBuffer = std::make_shared<FrameBuffer>();
    m_frameBuffer->setAutoResetState(true);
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
    if (!ensureFrameBuffer())
        return;
    if (size.width() < 0 || size.height() < 0)
        return;
    if (m_frameBuffer->resize(size)) {
        // Making the texture bound it behind the painter's back.
        if (g_painter)
            g_painter->setTexture(nullptr);
        m_frameBuffer->prepare(Rect(), Rect(), Color::alpha, FrameBuffer::FlipNone);
        repaint();
    }
}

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

void DrawPool::rememberOnlyOnce(uint32_t flag)
{
    if (m_onlyOnceFlags & flag)
        return;
    // Only read: the state, and so its hash, stays as it is.
    const DrawState& s = m_states[m_stateIndex];
    switch (flag) {
        case ONLY_ONCE_OPACITY: m_savedOpacity = s.opacity; break;
        case ONLY_ONCE_BLEND_EQUATION: m_savedBlendEquation = s.blendEquation; break;
        case ONLY_ONCE_CLIP_RECT: m_savedClipRect = s.clipRect; break;
        case ONLY_ONCE_COMPOSITION_MODE: m_savedCompositionMode = s.compositionMode; break;
        case ONLY_ONCE_SHADER:
            m_savedShaderProgram = s.shaderProgram;
            m_savedShaderAction = s.action;
            break;
        default: return;
    }
    m_onlyOnceFlags |= flag;
}

void DrawPool::setOpacity(float opacity, bool onlyOnce)
{
    if (onlyOnce)
        rememberOnlyOnce(ONLY_ONCE_OPACITY);
    // Things set the same values around every draw: an unchanged state keeps its hash.
    if (m_states[m_stateIndex].opacity != opacity)
        state().opacity = opacity;
}

void DrawPool::setCompositionMode(uint32_t mode, bool onlyOnce)
{
    if (onlyOnce)
        rememberOnlyOnce(ONLY_ONCE_COMPOSITION_MODE);
    if (m_states[m_stateIndex].compositionMode != mode)
        state().compositionMode = mode;
}

void DrawPool::setBlendEquation(uint32_t equation, bool onlyOnce)
{
    if (onlyOnce)
        rememberOnlyOnce(ONLY_ONCE_BLEND_EQUATION);
    if (m_states[m_stateIndex].blendEquation != equation)
        state().blendEquation = equation;
}

void DrawPool::setShaderProgram(const PainterShaderProgramPtr& program, bool onlyOnce, const std::function<void()>& action)
{
    setShaderProgram(program.get(), onlyOnce, action);
}

void DrawPool::setShaderProgram(PainterShaderProgram* program, bool onlyOnce, const std::function<void()>& action)
{
    PainterShaderProgram* replaceColor = g_painter ? g_painter->getReplaceColorProgram() : nullptr;
    const DrawState& current = m_states[m_stateIndex];
    // Whatever draws with the replace-colour program keeps it.
    if (replaceColor && current.shaderProgram == replaceColor)
        return;
    if (onlyOnce)
        rememberOnlyOnce(ONLY_ONCE_SHADER);
    // Most things draw without a shader and reset it after each draw.
    if (!program && !current.shaderProgram && !current.action)
        return;
    DrawState& s = state();
    if (program) {
        // A replay would not tell the pool of the shader's refresh.
        markUnreplayable();
        if (program != replaceColor)
            m_shaderRefreshDelay = 50;
        s.shaderProgram = program;
        s.action = action;
    } else {
        s.shaderProgram = nullptr;
        s.action = nullptr;
    }
}

void DrawPool::resetShaderProgram()
{
    const DrawState& current = m_states[m_stateIndex];
    if (!current.shaderProgram && !current.action)
        return;
    DrawState& s = state();
    s.shaderProgram = nullptr;
    s.action = nullptr;
}

void DrawPool::setClipRect(const Rect& clipRect)
{
    if (m_states[m_stateIndex].clipRect != clipRect)
        state().clipRect = clipRect;
}

void DrawPool::setTransform(const Matrix3& matrix) { state().transformMatrix = matrix; }

void DrawPool::setScaleFactor(float scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    setTransform(Matrix3(scale, 0, 0, 0, scale, 0, 0, 0, 1));
}

void DrawPool::translate(float x, float y)
{
    const Matrix3 move(1, 0, x, 0, 1, y, 0, 0, 1);
    setTransform(multiply(move, state().transformMatrix));
}

void DrawPool::rotate(float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    const Matrix3 rotation(c, -s, 0, s, c, 0, 0, 0, 1);
    setTransform(multiply(rotation, state().transformMatrix));
}

void DrawPool::rotate(int x, int y, float angle)
{
    translate(-x, -y);
    rotate(angle);
    translate(x, y);
}

void DrawPool::scale(float factor)
{
    const Matrix3 scaling(factor, 0, 0, 0, factor, 0, 0, 0, 1);
    setTransform(multiply(scaling, state().transformMatrix));
}

void DrawPool::pushTransformMatrix()
{
    if (m_transformStack.size() >= MaxTransforms) {
        g_logger.warning("DrawPool: transform stack full ({} matrices), push ignored", MaxTransforms);
        return;
    }
    m_transformStack.push_back(state().transformMatrix);
}

void DrawPool::popTransformMatrix()
{
    if (m_transformStack.empty()) {
        g_logger.warning("DrawPool: pop of an empty transform stack ignored");
        return;
    }
    setTransform(m_transformStack.back());
    m_transformStack.pop_back();
}

bool DrawPool::nextState()
{
    if (m_stateIndex + 1u >= MaxStates) {
        g_logger.warning("DrawPool: state stack full ({} states), push ignored", MaxStates);
        return false;
    }
    ++m_stateIndex;
    state() = DrawState();
    return true;
}

bool DrawPool::backState()
{
    if (m_stateIndex == 0) {
        g_logger.warning("DrawPool: pop of the last draw state ignored");
        return false;
    }
    --m_stateIndex;
    m_stateHashStale = true;
    return true;
}

void DrawPool::restoreOnlyOnce()
{
    // Restoring what the draw left unchanged keeps the state's hash.
    DrawState& s = m_states[m_stateIndex];
    bool changed = false;
    const auto restore = [&changed](auto& field, const auto& saved) {
        if (field != saved) {
            field = saved;
            changed = true;
        }
    };
    if (m_onlyOnceFlags & ONLY_ONCE_OPACITY)
        restore(s.opacity, m_savedOpacity);
    if (m_onlyOnceFlags & ONLY_ONCE_BLEND_EQUATION)
        restore(s.blendEquation, m_savedBlendEquation);
    if (m_onlyOnceFlags & ONLY_ONCE_CLIP_RECT)
        restore(s.clipRect, m_savedClipRect);
    if (m_onlyOnceFlags & ONLY_ONCE_COMPOSITION_MODE)
        restore(s.compositionMode, m_savedCompositionMode);
    if (m_onlyOnceFlags & ONLY_ONCE_SHADER) {
        restore(s.shaderProgram, m_savedShaderProgram);
        if (s.action || m_savedShaderAction) {
            s.action = std::move(m_savedShaderAction);
            m_savedShaderAction = nullptr;
            changed = true;
        }
    }
    m_onlyOnceFlags = 0;
    if (changed)
        m_stateHashStale = true;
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
    // Most such draws are names and pictures joining a batch of coloured
    // vertices from the same layer, as place and joinBatch would join them.
    auto& list = m_objects[orderIndex(m_currentDrawOrder)];
    if (m_onlyOnceFlags == 0 && !list.empty()) [[likely]] {
        DrawObject& last = list.back();
        if (takesLayerQuad(last, hash, rgba)) [[likely]] {
            if (hashGeometry(method, nullptr, hash, rgba))
                addToBatch(last, method.dest, method.src, color);
            return;
        }
    }
    if (!hashGeometry(method, nullptr, hash, rgba)) {
        resetOnlyOnce();
        return;
    }
    place(color, texture, now.layerTexture, method, NoCoords, hash);
}

inline void DrawPool::addToBatch(DrawObject& last, const Rect& dest, const Rect& src, const Color& color)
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

inline void DrawPool::place(const Color& color, const TexturePtr& texture, Texture* layerTexture, const DrawMethod& method,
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

void DrawPool::recordAction(std::function<void()> action, DrawObject::ActionKind kind)
{
    // A kept stretch replays draws, never what an action does.
    markUnreplayable();
    DrawObject& object = m_objects[orderIndex(actionOrder())].emplace_back();
    object.action = std::move(action);
    object.actionKind = kind;
}

void DrawPool::addPictureStep(const Rect& dest, const Rect& src, const Color& color)
{
    recordAction([this, dest, src, color] { prepareFrameBuffer(dest, src, color); }, DrawObject::ActionKind::PicturePlacement);
}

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

void DrawPool::flush()
{
    collapseSegments();
    for (auto& list : m_objects)
        appendMerging(m_flushedObjects, list);
    // Later draws must not join buffers that are already drawn earlier.
    m_groups.clear();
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

void DrawPool::publish()
{
    collapseSegments();
    // An unchanged frame is not handed over, so the window is not drawn
    // again; only a shader that animates with time changes it unseen.
    const bool shaderDue = m_shaderRefreshDelay != 0 && m_refreshTimer.ticksElapsed() >= m_shaderRefreshDelay;
    const bool publishing = (!m_wantsFrameBuffer && !m_publishOnChange) || m_forcePublish || m_frameHash.changed() || shaderDue;
    m_forcePublish = false;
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
        m_frameReady.store(true, std::memory_order_release);
    }
    // The superseded list's room records the next frame, so the lists grow
    // to a frame once instead of every frame.
    next.clear();
    auto smallest = std::min_element(m_objects.begin(), m_objects.end(), [](const auto& a, const auto& b) { return a.capacity() < b.capacity(); });
    if (smallest->capacity() < next.capacity())
        smallest->swap(next);
}

void DrawPool::drawObjects()
{
    const bool ready = isFrameReady();
    if (m_wantsFrameBuffer) {
        if (!ready)
            return;
        ensureFrameBuffer();
    }
    const bool toFrameBuffer = m_frameBuffer && m_frameBuffer->isValid();
    if (ready) {
        const std::lock_guard guard(m_lock);
        m_publishList.swap(m_drawingList);
        m_frameBufferTransparent = m_publishedTransparent;
        m_frameBufferActionBeforeTransparent = m_publishedActionBeforeTransparent;
        m_frameBufferHasActions = m_publishedHasActions;
        m_frameReady.store(false, std::memory_order_release);
    }
    m_drawnContent = std::any_of(m_drawingList.begin(), m_drawingList.end(), [](const DrawObject& object) { return object.coords != nullptr; });
    // Nothing drawn later covers the transparent rectangle, and what was drawn
    // before it there its own draw makes transparent again: in a picture that
    // starts transparent, nothing need be drawn there at all. What an action
    // drew before it is not known, and then the rectangle is drawn as recorded.
    const Rect hole = toFrameBuffer && m_frameBuffer->startsTransparent() && !m_frameBufferActionBeforeTransparent ? m_frameBufferTransparent : Rect();
    // A frame-buffer pool whose frame buffer has no size yet has nowhere to draw.
    const bool drawing = g_painter && (!m_wantsFrameBuffer || toFrameBuffer);
    const size_t ahead = drawing && toFrameBuffer ? countPicturesAhead() : 0;
    // Only the part that differs from the frame drawn last is drawn again.
    std::optional<Rect> area;
    if (drawing && toFrameBuffer)
        area = m_redrawArea.update(m_drawingList, m_frameBuffer->getSize(), redrawContext(hole), ahead > 0);
    else
        m_redrawArea.forget();
    if (ahead > 0)
        drawPicturesAhead(ahead, area);
    if (toFrameBuffer) {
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

void DrawPool::terminate()
{
    m_enabled.store(false, std::memory_order_relaxed);
    m_coordsBuffers.clear();
    setBeforeDraw(nullptr);
    setAfterDraw(nullptr);
    {
        const std::lock_guard guard(m_lock);
        m_publishList.clear();
        m_frameReady.store(false, std::memory_order_release);
    }
    m_drawingList.clear();
    clearRecording();
    m_temporaryFrameBuffers.clear();
    m_picturesAhead.clear();
    m_redrawArea.forget();
    m_frameBuffer.reset();
    m_frameBufferTransparent = Rect();
    setAtlas(nullptr);
}

void DrawPool::setAtlas(const TextureAtlasPtr& atlas)
{
    m_atlas = atlas;
}
