#pragma once

#include <algorithm>
#include <any>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include <framework/core/color.h>
#include <framework/core/rect.h>
#include <framework/core/size.h>
#include <framework/core/spinlock.h>
#include <framework/core/timer.h>

#include "atlasplacement.h"
#include "coordsbufferpool.h"
#include "drawmethod.h"
#include "drawobject.h"
#include "drawpooltype.h"
#include "drawsegment.h"
#include "drawstate.h"
#include "framebuffer.h"
#include "framehash.h"
#include "matrix3.h"
#include "mergekey.h"
#include "paintershaderprogram.h"
#include "redrawarea.h"
#include "texture.h"

class TextureAtlas;
using TextureAtlasPtr = std::shared_ptr<TextureAtlas>;

// Records the drawing of one layer of the screen on a preparing thread and
// replays it with the painter on the main thread. Consecutive draws with the
// same state share one coordinates buffer and so one GL draw call.
class DrawPool
{
public:
    static constexpr size_t MaxStates = 10;
    static constexpr size_t MaxTransforms = 32;
    static constexpr size_t DrawOrders = 5;

    static std::unique_ptr<DrawPool> create(DrawPoolType type);

    explicit DrawPool(DrawPoolType type);
    ~DrawPool();

    DrawPool(const DrawPool&) = delete;
    DrawPool& operator=(const DrawPool&) = delete;

    // The frame's hand-over to the main thread (drawpoolhandover.cpp).
    // Any preparing thread: the next frame is published whatever its content.
    void repaint();
    bool takeRepaintRequest() { return m_repaintRequested.exchange(false, std::memory_order_acq_rel); }
    void setFPS(uint16_t fps);
    bool canRepaint() const;
    bool repaintDelayElapsed() const;
    void publish();
    // Main thread: draws the frame `takeFrame` took, or else, with `takeNew`,
    // the one published last, if any (drawpooldrawing.cpp).
    void drawObjects(bool takeNew = true);
    // Main thread: takes the frame published last, if one waits, for the next
    // `drawObjects` or `takeWindowFrame`; from then on the preparing thread
    // may prepare the one after it.
    void takeFrame();
    // Set by the preparing thread while the main thread may be running the
    // last ones: both sides go through the pool's lock, and the main thread
    // runs copies.
    void setBeforeDraw(std::function<void()> f);
    void setAfterDraw(std::function<void()> f);
    std::function<void()> getBeforeDraw();
    bool hasBeforeDraw();
    std::function<void()> getAfterDraw();

    // The draw state (drawpoolstate.cpp).
    void setOpacity(float opacity, bool onlyOnce = false);
    void setCompositionMode(uint32_t mode, bool onlyOnce = false);
    void setBlendEquation(uint32_t equation, bool onlyOnce = false);
    void setShaderProgram(const PainterShaderProgramPtr& program, bool onlyOnce = false, const std::function<void()>& action = nullptr);
    void setShaderProgram(PainterShaderProgram* program, bool onlyOnce = false, const std::function<void()>& action = nullptr);
    // Clears the shader and its action whatever they are, the replace-colour
    // program included, which `setShaderProgram` leaves alone.
    void resetShaderProgram();
    void setClipRect(const Rect& clipRect);
    void setScaleFactor(float scale);
    void translate(int x, int y) { translate(static_cast<float>(x), static_cast<float>(y)); }
    void translate(float x, float y);
    void translate(const Point& point) { translate(point.x, point.y); }
    void translate(const PointF& point) { translate(point.x, point.y); }
    void rotate(float angle);
    void rotate(int x, int y, float angle);
    void scale(float factor);
    void pushTransformMatrix();
    void popTransformMatrix();
    // Both answer false, and log, past the ends of the stack.
    bool nextState();
    bool backState();
    // Whether a picture drawn now gives the pixels it would give drawn into a
    // frame buffer that is released here 1:1: full opacity, the normal
    // composition and blending, no shader, no transform and no one-shot
    // setting waiting.
    bool drawsAsFrameBufferRelease() const
    {
        const DrawState& s = m_states[m_stateIndex];
        return m_onlyOnceFlags == 0 && s.opacity >= 1.0f && s.compositionMode == 0 && s.blendEquation == DrawState::BlendFuncAdd &&
               !s.shaderProgram && !s.action && s.transformMatrix.isIdentity();
    }
    void resetOnlyOnce()
    {
        if (m_onlyOnceFlags != 0)
            restoreOnlyOnce();
    }

    // Recording (drawpoolrecording.cpp; the batch in drawpoolbatch.cpp).
    void add(const Color& color, const TexturePtr& texture, const DrawMethod& method) { add(color, texture, method, NoCoords); }
    // `add` of a rectangle of `texture` (set), `dest` and `src` valid: the
    // draw of every picture, name and bar, with a short way for the most of
    // them, from the atlas straight to the recording.
    void addTexturedRect(const Rect& dest, const TexturePtr& texture, const Rect& src, const Color& color)
    {
        // Without an atlas, or while stretches or drawn bounds are followed,
        // the general add; inline, so that such a pool pays no more for it.
        if (!m_atlas || m_openSegments != 0 || wantsDrawnBounds()) {
            DrawMethod method;
            method.dest = dest;
            method.src = src;
            add(color, texture, method);
            return;
        }
        addTexturedRectFromAtlas(dest, texture, src, color);
    }
    // `madeFor` is the atlas placement the buffer's texture coordinates were
    // made for (none: the texture's own texels). The buffer is drawn from
    // wherever the texture is now, its texture coordinates moved when that is
    // elsewhere.
    void add(const Color& color, const TexturePtr& texture, const DrawMethod& method, const CoordsBufferPtr& coordsBuffer,
             const AtlasPlacement& madeFor = NoPlacement);
    void addAction(std::function<void()> action);
    // An action that draws only within `bounds` (the target's pixels, whatever
    // the pool's state) and draws alike whenever `key` is the same: its frame
    // is handed over and drawn again only where it changed, as a draw's is.
    void addBoundedAction(std::function<void()> action, const Rect& bounds, uint64_t key);
    void flush();
    void resetState();
    // Makes a rectangle of the pool's frame buffer transparent, so the pools
    // drawn before show through it. Where nothing is drawn over it later in
    // the frame, the picture is left out of it when composited
    // (drawpooltransparency.cpp).
    void addTransparentRect(const Rect& rect);

    // Frame buffers (drawpoolframebuffer.cpp).
    // The step that places a frame-buffer pool's picture for the manager's draw.
    void addPictureStep(const Rect& dest, const Rect& src, const Color& color);
    void bindFrameBuffer(const Size& size);
    void releaseFrameBuffer(const Rect& dest, uint8_t flipDirection = 0);
    // Main thread.
    void resize(const Size& size);
    // Whether the pool's frame buffer filters its picture when drawn scaled,
    // kept for a frame buffer made later; main thread. Changed, the frame
    // buffer's texture is made again at the next draw.
    void setFrameBufferSmooth(bool smooth);
    // Preparing thread, for the frame being prepared: its draws cover every
    // pixel of the pool's frame buffer with opaque ones, so that the frame
    // buffer need not be cleared before them. Forgotten at the hand-over.
    void setCoversFrameBuffer(bool covers) { m_coversFrameBuffer = covers; }
    // A pool drawn straight into the window whose frame is handed over only
    // when it differs from the last one; on the preparing thread.
    void setPublishOnChange(bool enabled) { m_publishOnChange = enabled; }
    // Main thread: the frame buffer's quad for the manager's draw.
    void prepareFrameBuffer(const Rect& dest, const Rect& src, const Color& color);
    // Main thread: the part of the target where the frame buffer's picture,
    // drawn by its quad, is transparent for certain and so changes nothing
    // (empty when none is known).
    Rect getTransparentTargetRect() const;

    // Coordinates buffers (CoordsBufferPool).
    CoordsBufferPtr getCoordsBuffer() { return m_coordsBuffers.take(); }
    // End of a frame: keeps the buffers it handed out for the frame three
    // later, and lets go of spares past what recent frames handed out.
    void trimKeptBuffers() { m_coordsBuffers.trim(); }

    // Stretches of recording kept for later frames (see DrawSegment). Between
    // `beginSegment` and `endSegment` the pool records into lists of the
    // stretch's own and joins them to the frame's at the end the way a replay
    // joins them, so a recorded and a replayed stretch leave the same objects.
    // Stretches nest; pools that group their draws keep none.
    // `keeping` false: the caller will not keep the stretch, so it records
    // straight into the lists around it (the same pixels, nothing to join
    // at the end); all else, the frame hash included, is as for a kept one.
    void beginSegment(bool keeping = true);
    // Keeps what the stretch added in `kept` (null: not kept) when it can be
    // replayed: no actions, frame buffers, shaders or flushes, and the
    // pool's stack as it was. `replayable` false: the caller drew what the
    // pool cannot see, so neither this stretch nor any around it can be
    // replayed. Answers whether it was kept; `kept` is cleared otherwise.
    bool endSegment(DrawSegment* kept, bool replayable = true);
    // Adds what `segment` recorded when the pool is as it was then and every
    // texture is where it was; adds nothing and answers false otherwise.
    bool replaySegment(const DrawSegment& segment);
    size_t getSegmentDepth() const { return m_openSegments + m_collapsedSegments; }
    // Whether a stretch open now may be kept: one begun keeping. None is,
    // and nothing recorded inside them now can be replayed as part of one.
    bool keepsOpenSegment() const
    {
        for (size_t i = 0; i < m_openSegments; ++i)
            if (!m_segments[i].direct)
                return true;
        return false;
    }
    // A number no other frame of any pool had, given at each reset.
    uint64_t getRecordingSerial() const { return m_recordingSerial; }
    // The serial of this pool's frame before.
    uint64_t getPreviousRecordingSerial() const { return m_previousRecordingSerial; }

    // Disables the pool and drops its frame buffers, callables and atlas.
    void terminate();

    // What the pool is and holds.
    DrawPoolType getType() const { return m_type; }
    bool isEnabled() const { return m_enabled.load(std::memory_order_relaxed); }
    // Enabled again, the pool hands over its next frame whatever it holds.
    void setEnabled(bool enabled)
    {
        if (m_enabled.exchange(enabled, std::memory_order_relaxed) != enabled && enabled)
            repaint();
    }
    // Main thread: whether the frame drawn now goes through the pool's frame
    // buffer (the frame taken last says).
    bool hasFrameBuffer() const { return m_drawsToFrameBuffer; }
    // Preparing thread: whether the frame being prepared goes through it.
    bool preparesForFrameBuffer() const { return m_wantsFrameBuffer; }
    // Preparing thread, before a preparation, for a pool made with a frame
    // buffer: whether its frames go through it or straight to the window.
    // Straight to the window it hands over a frame only when its content
    // changed, and the main thread drops the frame buffer's texture once it
    // takes such a frame. Returns whether the way changed.
    bool setFrameBufferUsed(bool used);
    const FrameBufferPtr& getFrameBuffer() const { return m_frameBuffer; }
    const TextureAtlasPtr& getAtlas() const { return m_atlas; }
    void setAtlas(const TextureAtlasPtr& atlas);
    bool isFrameReady() const { return m_frameReady.load(std::memory_order_acquire); }
    // Main thread: whether the frame drawn last had any geometry.
    bool hasDrawnContent() const { return m_drawnContent; }
    // Main thread, for a pool drawn straight into the window: uses the frame
    // `takeFrame` took, if it took one, and works out what it changes in the
    // window.
    void takeWindowFrame();
    // Main thread, of the frame drawn now: whether it is one bounded action
    // alone; whether it draws with the painter's own programs alone (no
    // action, frame buffer or shader of its own).
    bool drawsOneBoundedAction() const;
    bool drawsPlainly() const;
    // What the pool's new frame changed where it draws: in its frame buffer
    // (after `drawObjects`) or in the window (after `takeWindowFrame`).
    // Nothing is an empty rectangle; all of it, or not known, is none.
    const std::optional<Rect>& getChangedPart() const { return m_changedPart; }
    bool isAlwaysGroupDrawings() const { return m_alwaysGroupDrawings; }
    // Grouping puts every draw of one state into one object, whatever came
    // between them: for pools of many draws whose order within a draw order
    // does not matter. Set between frames only.
    void setAlwaysGroupDrawings(bool group) { m_alwaysGroupDrawings = group; }
    // On (the default), draws that differ only in colour, and untextured
    // draws among textured ones, share a buffer and so a draw call; off,
    // each such change starts a new one. Both give the same pixels.
    void setBatching(bool batching)
    {
        m_batching = batching;
        m_stateHashStale = true;
    }
    bool isBatching() const { return m_batching; }

    float getScaleFactor() const { return m_scaleFactor; }
    void setScaleFactorValue(float factor) { m_scaleFactor = factor; }
    float getScale() const { return m_scale; }
    DrawOrder getDrawOrder() const { return m_currentDrawOrder; }
    void setDrawOrder(DrawOrder order)
    {
        if (order < DrawOrder::LAST)
            m_currentDrawOrder = order;
    }
    uint16_t getRefreshDelay() const { return m_refreshDelay; }
    uint16_t getShaderRefreshDelay() const { return m_shaderRefreshDelay; }

    std::unordered_map<std::string, std::any>& getParameters() { return m_parameters; }

    const DrawState& getCurrentState() const { return m_states[m_stateIndex]; }
    float getOpacity() const { return getCurrentState().opacity; }
    const Rect& getClipRect() const { return getCurrentState().clipRect; }
    const FrameHash& getFrameHash() const { return m_frameHash; }
    // The preparing thread offers what a frame is made of beyond its draws.
    FrameHash& frameHash() { return m_frameHash; }
    // The one-byte lock under which a frame crosses to the main thread.
    SpinLock& getLock() { return m_lock; }
    size_t getStateDepth() const { return m_stateIndex; }
    size_t getTransformDepth() const { return m_transformStack.size(); }

    // The list waiting for the main thread; read it only while no main
    // thread draws the pool (inspection in tests and tools).
    const std::vector<DrawObject>& getPublishedObjects() const { return m_publishList; }

private:
    friend struct DrawState;
    // Spares every draw without prepared coordinates a temporary pointer.
    static const CoordsBufferPtr NoCoords;
    static const AtlasPlacement NoPlacement;

    // The draw state.
    void rememberOnlyOnce(uint32_t flag);
    void restoreOnlyOnce();
    void setTransform(const Matrix3& matrix);
    // Whoever may change the state makes its cached hash stale.
    DrawState& state()
    {
        m_stateHashStale = true;
        return m_states[m_stateIndex];
    }

    // Recording and its hashes.
    DrawObject& recordAction(std::function<void()> action, DrawObject::ActionKind kind = DrawObject::ActionKind::Unknown);
    // The draw's merge hash.
    [[gnu::always_inline]] uint64_t mergeHash(const Texture* texture, const Color& color);
    // The merge hash of a draw whose colour has a channel outside [0, 1].
    [[gnu::noinline]] uint64_t unbatchedMergeHash(const Texture* texture, const Color& color);
    // Takes the draw's geometry into the frame hash; false for an exact
    // repeat that a frame-buffer pool drops.
    [[gnu::always_inline]] bool hashGeometry(const DrawMethod& method, const CoordsBuffer* coords, uint64_t hash, uint32_t rgba);
    // A rectangle's source and colour as its geometry hash takes them.
    uint64_t rectSource(const Rect& src, uint32_t rgba) const;
    // Takes a draw's geometry hash into the frame's; false for an exact
    // repeat that a frame-buffer pool drops (but a prepared buffer's).
    bool takeGeometry(uint64_t geometry, bool prepared);
    // addTexturedRect into a pool with an atlas.
    void addTexturedRectFromAtlas(const Rect& dest, const TexturePtr& texture, const Rect& src, const Color& color);
    uint64_t stateHash() { return m_stateHashStale ? computeStateHash() : m_stateHash; }
    uint64_t computeStateHash();
    [[gnu::noinline]] uint64_t computeMergeHash(const Texture* texture, uint64_t textureHash, uint32_t textureUniqueId, uint32_t rgba);
    // `layerTexture` is the atlas layer a texture's region was moved to, or null.
    void record(const Color& color, const TexturePtr& texture, Texture* layerTexture, const DrawMethod& method, const CoordsBufferPtr& coordsBuffer);
    [[gnu::noinline]] void addFromAtlas(const Color& color, const TexturePtr& texture, const DrawMethod& method, const CoordsBufferPtr& coordsBuffer,
                                        const AtlasPlacement& madeFor);
    void addTexturedCoords(const Color& color, const TexturePtr& texture, const DrawMethod& method, const CoordsBufferPtr& coordsBuffer,
                           const AtlasPlacement& madeFor);
    void clearRecording();
    // Actions and frame-buffer steps go to the map's third draw order, elsewhere to the first.
    DrawOrder actionOrder() const { return m_type == DrawPoolType::MAP ? DrawOrder::THIRD : DrawOrder::FIRST; }
    // The index of a draw order's list; orders past the lists go to the last.
    static size_t orderIndex(DrawOrder order) { return std::min<size_t>(static_cast<size_t>(order), DrawOrders - 1); }

    // The batch: the merge rule, and the one way a draw or a recorded object
    // is appended to the batch the rule lets it join.
public:
    // What a draw, or a recorded object, brings to the batch before it.
    struct BatchCandidate
    {
        uint64_t hash;          // its merge hash: the state, the texture and, unbatched, the colour
        uint64_t settingsHash;  // the state's alone
        uint32_t rgba;
        bool batchable;         // drawn by the painter's own programs (no shader of its own)
        bool textured;
        bool plain;             // no vertex colours or texturing weights of its own
    };
    enum class BatchJoin : uint8_t
    {
        None,   // it starts an object of its own
        AsIs,   // its geometry appends as it is
        Mixed,  // it appends with vertex colours and texturing weights, as the batch needs
    };
    static bool isTextured(const DrawState& state) { return state.texture || state.textureId != 0; }
    // The merge rule, the one place that decides whether a draw joins the
    // batch `last` (the last object of its draw order) and how; every way of
    // recording a draw and of joining recorded objects asks it, and then
    // appends by appendToBatch.
    // - Both of one batching (the painter's own programs, or a shader that
    //   reads the colour from a uniform), or none.
    // - AsIs: the same merge hash, neither buffer carrying vertex colours or
    //   texturing weights, and the same colour unless unbatched (where the
    //   colour is part of the hash).
    // - Mixed: batchable, and the same merge hash, or the same settings with
    //   at most one of the two textured (an untextured draw joins a textured
    //   batch and the other way round).
    [[gnu::always_inline]] static BatchJoin batchJoin(const DrawObject& last, const BatchCandidate& draw)
    {
        if (!last.coords || last.state.batchable != draw.batchable)
            return BatchJoin::None;
        if (last.state.hash == draw.hash) {
            const bool plain = draw.plain && !last.coords->hasColors() && !last.coords->hasTexturing();
            if (!draw.batchable)
                return plain ? BatchJoin::AsIs : BatchJoin::None;
            return plain && draw.rgba == last.state.color.rgba() ? BatchJoin::AsIs : BatchJoin::Mixed;
        }
        if (draw.batchable && last.state.settingsHash == draw.settingsHash && !(draw.textured && isTextured(last.state)))
            return BatchJoin::Mixed;
        return BatchJoin::None;
    }

private:
    // What joins a batch: a draw being recorded, or an object recorded
    // before, when lists are put together. Each appends its geometry as it
    // is or with vertex colours and texturing weights, and hands its texture
    // to an untextured batch it joins.
    struct DrawPiece
    {
        const Color& color;
        const TexturePtr& texture;
        Texture* layerTexture;
        const DrawMethod& method;
        const CoordsBufferPtr& coords;
        uint64_t hash;
        const TextureAtlas* atlas;

        uint32_t rgba() const { return color.rgba(); }
        bool textured() const { return texture != nullptr; }
        bool hasColors() const { return false; }
        bool hasTexturing() const { return false; }
        void append(CoordsBuffer& buffer) const { appendGeometry(buffer, method, coords); }
        void appendMixed(CoordsBuffer& buffer, bool colours, bool texturing) const;
        void giveTexture(DrawObject& batch) const;
    };
    struct ObjectPiece
    {
        const DrawObject& object;

        uint32_t rgba() const { return object.state.color.rgba(); }
        bool textured() const { return isTextured(object.state); }
        bool hasColors() const { return object.coords->hasColors(); }
        bool hasTexturing() const { return object.coords->hasTexturing(); }
        void append(CoordsBuffer& buffer) const { buffer.append(*object.coords); }
        void appendMixed(CoordsBuffer& buffer, bool colours, bool texturing) const
        {
            buffer.appendBatch(*object.coords, object.state.color, textured(), colours, texturing);
        }
        void giveTexture(DrawObject& batch) const;
    };
    // Appends `piece` to `batch` as the rule answered (AsIs or Mixed): every
    // route into a batch ends here.
    template<typename Piece>
    static void appendToBatch(DrawObject& batch, BatchJoin join, const Piece& piece)
    {
        if (join == BatchJoin::AsIs)
            piece.append(*batch.coords);
        else
            appendMixed(batch, piece);
    }
    // Gives the batch vertex colours and texturing weights where it or the
    // piece needs them, then appends the piece with its own.
    template<typename Piece>
    [[gnu::noinline]] static void appendMixed(DrawObject& batch, const Piece& piece);
    // A draw recorded now: its hash, colour and texture, in the current state.
    BatchCandidate candidate(uint64_t hash, uint32_t rgba, bool textured) const { return { hash, m_stateHash, rgba, m_hashBatchable, textured, true }; }
    DrawPiece drawPiece(const Color& color, const TexturePtr& texture, Texture* layerTexture, const DrawMethod& method, const CoordsBufferPtr& coordsBuffer,
                        uint64_t hash) const
    {
        return { color, texture, layerTexture, method, coordsBuffer, hash, m_atlas.get() };
    }
    // The rest of `record` once the draw is hashed: joins it or starts an object.
    void place(const Color& color, const TexturePtr& texture, Texture* layerTexture, const DrawMethod& method, const CoordsBufferPtr& coordsBuffer,
               uint64_t hash);
    static void assignTexture(DrawObject& object, const TexturePtr& texture, Texture* layerTexture, const TextureAtlas* atlas);
    [[gnu::noinline]] void recordNewObject(const Color& color, const TexturePtr& texture, Texture* layerTexture, const DrawMethod& method,
                                           const CoordsBufferPtr& coordsBuffer, uint64_t hash);
    static void appendGeometry(CoordsBuffer& buffer, const DrawMethod& method, const CoordsBufferPtr& coordsBuffer);
    static void addGeometry(CoordsBuffer& buffer, const DrawMethod& method, const CoordsBufferPtr& coordsBuffer);
    // A recorded object as a draw joining the batch before it.
    static BatchCandidate candidateOf(const DrawObject& object);
    static void appendMerging(std::vector<DrawObject>& target, std::vector<DrawObject>& source);
    // Appends `next`'s geometry to `into` when a draw of it would have joined
    // `into`'s buffer.
    static bool joinObject(DrawObject& into, const DrawObject& next);

    // The transparent rectangle and what is drawn over it.
    // What a draw may paint over this frame's transparent rectangle.
    bool tracksDrawnOver() const { return m_tracksTransparency && m_boundDepth < 0 && (m_transparent.isValid() || m_currentDrawOrder != DrawOrder::FIRST); }
    void noteDrawnOver(const DrawMethod& method, const CoordsBuffer* coords);
    void noteDrawnOver(Rect bounds);
    void applyDrawnOver(const Rect& bounds, bool anywhere);
    // Whether a draw's bounds are wanted: for the hole now, or for the stretch being kept.
    bool wantsDrawnBounds() const { return tracksDrawnOver() || (m_openSegments != 0 && m_tracksTransparency && m_boundDepth < 0); }
    // The largest part of the transparent rectangle that nothing drawn later covers.
    Rect uncoveredTransparentRect() const;

    // Frame buffers and the main thread's drawing.
    bool ensureFrameBuffer();
    // Main thread: the frame buffer's textures go; its size is kept for later.
    void dropFrameBuffer();
    // The painter's state and the whole-texture quad once the frame buffer's texture is made.
    void afterTextureMade();
    // Main thread.
    // One object of the drawing list; `depth` follows the frame buffers bound.
    void drawObject(const DrawObject& object, int& depth, const Rect& hole);
    // The pictures of the frame buffers bound in the pool's own are drawn
    // ahead, each into one of its own, before the pool's frame buffer is
    // bound: its drawing is then not cut into pieces, which a software
    // rasterizer finishes one by one. Their number, 0 when they are drawn in place.
    size_t countPicturesAhead() const;
    // Draws them, but those placed wholly outside `area` (none: all).
    void drawPicturesAhead(size_t pictures, const std::optional<Rect>& area);
    // A release into the pool's own frame buffer leaves out `hole` there.
    void runFrameBufferStep(const DrawObject& object, const Rect& hole);
    // Places a frame buffer's picture as a release step says.
    void drawPicture(FrameBuffer& frameBuffer, const DrawObject& object, const Rect& hole);
    // Whatever besides the list the frame buffer's pixels depend on.
    uint64_t redrawContext(const Rect& hole) const;
    // The same for a pool drawn straight into the window.
    uint64_t windowRedrawContext() const;
    // Draws the buffer everywhere but inside `hole`, each pixel as a whole draw would.
    void drawAround(const CoordsBuffer& coords, const Rect& hole) const;
    // Main thread: takes the frame published last.
    void takePublishedFrame();
    // Main thread: whether this draw has a new frame: the one `takeFrame`
    // took, or else, with `takeNew`, one taken now.
    bool useTakenFrame(bool takeNew);

    // Kept stretches.
    // An open stretch: the frame's lists it stands in for and what it took.
    struct OpenSegment
    {
        // Recorded straight into the lists around it: `outer` is unused.
        bool direct{ false };
        std::array<std::vector<DrawObject>, DrawOrders> outer;
        uint64_t outerFrameHash{ 0 };
        bool replayable{ true };
        DrawSegment::PoolState entry;
        std::vector<DrawSegment::TextureStamp> textures;
        DrawSegment::DrawnBounds drawn;
    };
    DrawSegment::PoolState poolState() const;
    // Whether the pool is now as it was when the stretch began.
    bool entryHolds(const DrawSegment::PoolState& entry) const;
    // Whether two states have the same settings, scale and draw order: what
    // a replay sets from the state its recording left.
    static bool sameSettings(const DrawSegment::PoolState& a, const DrawSegment::PoolState& b);
    void markUnreplayable()
    {
        if (m_openSegments != 0)
            m_segments[m_openSegments - 1].replayable = false;
    }
    [[gnu::noinline]] void stampTexture(const TexturePtr& texture, uint32_t placement);
    static void addStamps(std::vector<DrawSegment::TextureStamp>& to, const std::vector<DrawSegment::TextureStamp>& from);
    bool stampsHold(const std::vector<DrawSegment::TextureStamp>& stamps) const;
    // Joins the open stretches into the frame's lists, none of them kept: a
    // flush or a publish inside a stretch needs the lists whole.
    void collapseSegments();
    void joinCopies(std::vector<DrawObject>& target, const std::vector<DrawObject>& source);

    std::atomic<bool> m_enabled{ true };
    bool m_alwaysGroupDrawings{ false };
    bool m_batching{ true };
    // The merge hash leaves the colour out: the vertices carry it.
    bool m_hashBatchable{ false };
    // Recording thread: the frames being prepared go through the frame buffer.
    bool m_wantsFrameBuffer{ false };
    // Made with a frame buffer: `setFrameBufferUsed` may take it away and back.
    bool m_madeWithFrameBuffer{ false };
    bool m_frameBufferSmooth{ true };
    // Main thread: the frame taken last goes through the frame buffer.
    bool m_drawsToFrameBuffer{ false };
    // The size asked for while the pool had no frame buffer.
    std::optional<Size> m_frameBufferSize;
    // A pool drawn straight to the screen that hands over a frame only when
    // its content changed: the main thread draws the last one again.
    bool m_publishOnChange{ false };
    bool m_forcePublish{ false };
    std::atomic<bool> m_repaintRequested{ false };
    int8_t m_boundDepth{ -1 };
    uint16_t m_refusedBinds{ 0 };
    uint16_t m_refreshDelay{ 0 };
    uint16_t m_shaderRefreshDelay{ 0 };

    uint32_t m_onlyOnceFlags{ 0 };
    float m_savedOpacity{ 1.0f };
    uint32_t m_savedBlendEquation{ DrawState::BlendFuncAdd };
    uint32_t m_savedCompositionMode{ 0 };
    Rect m_savedClipRect;
    PainterShaderProgram* m_savedShaderProgram{ nullptr };
    std::function<void()> m_savedShaderAction;

    uint64_t m_frameBufferSequence{ 0 };
    std::array<DrawState, MaxStates> m_states;
    uint8_t m_stateIndex{ 0 };
    // The hash of the current state's settings, kept between draws: a frame
    // records thousands of draws for every change of state.
    bool m_stateHashStale{ true };
    uint64_t m_stateHash{ 0 };
    // The last two merge hashes and what each was made of, beside the
    // state: a thing and what is attached to it draw two textures in turn.
    std::array<MergeKey, 2> m_merges;
    uint8_t m_mergeSlot{ 0 };
    DrawPoolType m_type;
    DrawOrder m_currentDrawOrder{ DrawOrder::FIRST };
    Timer m_refreshTimer;
    FrameHash m_frameHash;
    std::vector<Matrix3> m_transformStack;
    std::vector<FrameBufferPtr> m_temporaryFrameBuffers;
    // The pictures drawn ahead, one frame buffer each; main thread.
    std::vector<FrameBufferPtr> m_picturesAhead;
    std::vector<bool> m_pictureWanted;
    RedrawArea m_redrawArea;

    std::array<std::vector<DrawObject>, DrawOrders> m_objects;
    std::vector<DrawObject> m_flushedObjects;
    std::vector<DrawObject> m_publishList;
    std::vector<DrawObject> m_drawingList;

    CoordsBufferPool m_coordsBuffers;
    // A group's object, by its place in the list of its draw order.
    absl::flat_hash_map<uint64_t, size_t> m_groups;
    std::unordered_map<std::string, std::any> m_parameters;

    // Open stretches, reused from frame to frame, the first m_openSegments live.
    std::vector<OpenSegment> m_segments;
    size_t m_openSegments{ 0 };
    // Stretches begun but recorded straight into the frame's lists.
    size_t m_collapsedSegments{ 0 };
    uint64_t m_recordingSerial{ 0 };
    uint64_t m_previousRecordingSerial{ 0 };

    float m_scaleFactor{ 1.0f };
    float m_scale{ 1.0f };
    FrameBufferPtr m_frameBuffer;
    std::function<void()> m_beforeDraw;
    std::function<void()> m_afterDraw;
    TextureAtlasPtr m_atlas;
    // A prepared buffer moved to where its texture is now, before the pool copies it.
    CoordsBufferPtr m_movedCoords{ std::make_shared<CoordsBuffer>() };
    bool m_drawnContent{ false };
    std::optional<Rect> m_changedPart{ Rect() };
    // Main thread: a frame `takeFrame` took that no draw has used yet.
    bool m_frameTaken{ false };
    // The frame's transparent rectangle and the bounds of what is drawn over
    // it (or may be, for draws of a later order); recording thread.
    bool m_tracksTransparency{ false };
    bool m_drawnOverAll{ false };
    Rect m_transparent;
    Rect m_drawnOver;
    // Draws of a later order before the rectangle is known; past the cap
    // the rectangle counts as drawn over.
    static constexpr size_t MaxLaterOrderBounds = 256;
    std::vector<Rect> m_laterOrderBounds;
    // An action recorded before the rectangle may draw into it: only the
    // rectangle's own draw, later, made it transparent.
    bool m_actionBeforeTransparent{ false };
    bool m_hasActions{ false };
    // Handed over with the frame, under the lock; then the main thread's.
    Rect m_publishedTransparent;
    Rect m_frameBufferTransparent;
    bool m_publishedActionBeforeTransparent{ false };
    bool m_frameBufferActionBeforeTransparent{ false };
    bool m_publishedHasActions{ false };
    bool m_frameBufferHasActions{ false };
    bool m_publishedToFrameBuffer{ false };
    bool m_coversFrameBuffer{ false };
    bool m_publishedCovers{ false };
    bool m_frameBufferCovers{ false };
    Rect m_pictureDest;
    Rect m_pictureSrc;
    std::atomic<bool> m_frameReady{ false };
    alignas(64) SpinLock m_lock;
    char m_lockPadding[64 - sizeof(SpinLock)]{};
};
