#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <framework/core/color.h>
#include <framework/core/point.h>
#include <framework/core/rect.h>
#include <framework/core/size.h>
#include <framework/core/wakeup.h>

#include "coordsbuffer.h"
#include "drawpool.h"
#include "drawpooltype.h"
#include "framebuffer.h"
#include "litpicture.h"
#include "matrix3.h"
#include "paintershaderprogram.h"
#include "texelarea.h"
#include "texture.h"

// Owns the five draw pools and is the entry of all 2D drawing. A preparing
// thread selects a pool for itself (preDraw does it) and records through the
// primitives, which always reach the calling thread's pool
// (drawpoolmanagerrecording.cpp); the main thread draws the pools in the
// order of its window pass (drawpoolmanagerdrawing.cpp).
class DrawPoolManager
{
public:
    static constexpr uint16_t DefaultSpriteSize = 32;

    DrawPoolManager() = default;
    ~DrawPoolManager();
    DrawPoolManager(const DrawPoolManager&) = delete;
    DrawPoolManager& operator=(const DrawPoolManager&) = delete;

    void init(uint16_t spriteSize);
    void terminate();

    // The calling thread's pool. Inline: every creature's information
    // selects its pool and the map's again, every frame.
    static void select(DrawPoolType type) { s_currentType = type; }
    static void resetSelectedType() { s_currentType = DrawPoolType::LAST; }
    static DrawPoolType getCurrentType() { return s_currentType; }
    static bool isValid() { return s_currentType < DrawPoolType::LAST; }
    static bool isValid(DrawPoolType type) { return type < DrawPoolType::LAST; }
    DrawPool* getCurrentPool() const { return get(s_currentType); }
    // Inline: draws that know their pool take it for every thing drawn.
    DrawPool* get(DrawPoolType type) const { return type < DrawPoolType::LAST ? m_pools[index(type)].get() : nullptr; }
    bool isDrawingShader() const;

    // The preparing threads (drawpoolmanagerrecording.cpp).
    // Prepares one pool's frame on the calling thread: f and beforeRelease
    // record it; a frame-buffer pool's picture goes to dest (whole when invalid).
    void preDraw(DrawPoolType type, const std::function<void()>& f, const std::function<void()>& beforeRelease = nullptr,
                 const Rect& dest = Rect(), const Rect& src = Rect(), const Color& color = Color::alpha);

    // Recording primitives on the calling thread's pool.
    void addTexturedRect(const Rect& dest, const TexturePtr& texture, const Rect& src, const Color& color = Color::white);
    void addTexturedRect(const Rect& dest, const TexturePtr& texture, const Color& color = Color::white);
    void addTexturedRepeatedRect(const Rect& dest, const TexturePtr& texture, const Rect& src, const Color& color = Color::white);
    // `madeFor`: the atlas placement the texture coordinates were made for
    // (none: the texture's own texels); see `DrawPool::add`. The vertices
    // are recorded moved by `offset`; the buffer itself is left as it is.
    void addTexturedCoordsBuffer(const TexturePtr& texture, const CoordsBufferPtr& coordsBuffer, const Color& color = Color::white,
                                 const AtlasPlacement& madeFor = {}, const Point& offset = {});
    void addFilledRect(const Rect& dest, const Color& color = Color::white);
    void addFilledTriangle(const Point& a, const Point& b, const Point& c, const Color& color = Color::white);
    void addBoundingRect(const Rect& dest, const Color& color = Color::white, uint16_t innerLineWidth = 1);
    void addAction(std::function<void()> action);
    void addBoundedAction(std::function<void()> action, const Rect& bounds, uint64_t key);
    // A transparent rectangle through a frame-buffer pool's picture: the
    // pools drawn before show there (see `DrawPool::addTransparentRect`).
    void addTransparentRect(const Rect& rect);

    // State of the calling thread's pool.
    void setOpacity(float opacity, bool onlyOnce = false);
    void setClipRect(const Rect& clipRect);
    void setBlendEquation(uint32_t equation, bool onlyOnce = false);
    void setCompositionMode(uint32_t mode, bool onlyOnce = false);
    void setShaderProgram(const PainterShaderProgramPtr& program, bool onlyOnce = false, const std::function<void()>& action = nullptr);
    void resetOpacity() { setOpacity(1.0f); }
    void resetClipRect() { setClipRect(Rect()); }
    void resetBlendEquation() { setBlendEquation(DrawState::BlendFuncAdd); }
    void resetCompositionMode() { setCompositionMode(0); }
    // As `setShaderProgram(nullptr)`: the replace-colour program stays.
    void resetShaderProgram();
    float getOpacity() const;
    Rect getClipRect() const;
    // A fresh default state on top of the current one / back to the one below.
    void pushState();
    void popState();
    void pushTransformMatrix();
    void popTransformMatrix();
    void translate(int x, int y);
    void translate(const Point& point) { translate(point.x, point.y); }
    void rotate(float angle);
    void rotate(int x, int y, float angle);
    void scale(float factor);
    void setDrawOrder(DrawOrder order);
    void bindFrameBuffer(const Size& size);
    void releaseFrameBuffer(const Rect& dest, uint8_t flipDirection = 0);
    void flush();

    // The main thread's frame (drawpoolmanagerdrawing.cpp).
    // Main thread, once a frame: takes every pool's new frame, so that the
    // preparing threads may prepare the next ones while these are drawn.
    // `draw` takes them itself when this was not called before it.
    void takeFrames();
    // Main thread, once a frame.
    void draw();
    void drawPool(DrawPoolType type);
    // Whether the picture on screen is out of date: a pool has a new frame,
    // the window changed or a screen shader animates it. A frame that did not
    // change is not drawn again.
    bool needsDraw() const;
    // Main thread, while `draw` gathers the light to fold into the map (see
    // `foldLight`): the LIGHT pool's bounded action is run once before the
    // map is drawn, and then offers the texture it multiplies over its bounds
    // here, or draws nothing; it is run again where it draws only when none
    // was offered. `changedTexels`: where the texture's texels differ from
    // those of its content version before this one (none: not known).
    bool isGatheringLight() const { return m_gatheringLight; }
    void offerLight(const TexturePtr& texture, const Rect& area, const TexelArea& texels, const std::optional<Rect>& changedTexels = std::nullopt);
    // The window's picture was lost (exposed, restored): draw the next frame.
    void markRedraw() { m_redraw = true; }
    // Waits the microseconds given or until a pool hands over a new frame
    // (one handed over since the last wait ends it at once); true when one did.
    bool waitForFrame(int64_t micros) { return m_frameWakeup.waitFor(micros); }

    // The pool's preparing thread, before a preparation: whether a pool made
    // with a frame buffer draws through it or straight to the window (see
    // DrawPool::setFrameBufferUsed); a change asks for a repaint.
    void setFrameBufferUsed(DrawPoolType type, bool used);

    // Any thread (drawpoolmanager.cpp).
    void repaint(DrawPoolType type);
    // Reads and clears a repaint request that no preparation has taken yet.
    bool takeRepaint(DrawPoolType type);
    bool canRepaint(DrawPoolType type) const;
    bool isEnabled(DrawPoolType type) const;
    void setEnabled(DrawPoolType type, bool enabled);
    // A prepared frame waits for the main thread.
    bool hasPendingFrame(DrawPoolType type) const;
    // Since the start, for one pool: the frames prepared, those handed over
    // to the main thread (a frame that changed; one handed over while the
    // last still waits replaces it uncounted), and those the main thread took
    // to draw. They tell how often the picture changes and whether each
    // change reached the screen.
    struct FrameCounts
    {
        uint32_t prepared{ 0 };
        uint32_t handedOver{ 0 };
        uint32_t drawn{ 0 };
    };
    FrameCounts getFrameCounts(DrawPoolType type) const;

    // Main thread.
    void removeTextureFromAtlas(uint32_t textureId, bool smooth);
    std::string getStats() const;

    // Main thread, after a present: whether the window's back buffer still
    // holds the frame drawn last (the window presented a part of it alone and
    // keeps the rest as it was). The next frame then draws only the part of
    // the window that changed; else it is drawn whole.
    void setWindowKept(bool kept) { m_windowKept = kept; }
    // The part of the window the last `draw` drew: all of it for a whole frame,
    // empty when nothing there changed.
    const Rect& getChangedArea() const { return m_changedArea; }

    const PainterShaderProgramPtr& getScreenShader() const { return m_screenShader; }
    void setScreenShader(const PainterShaderProgramPtr& shader) { m_screenShader = shader; }
    const Size& getSize() const { return m_size; }
    uint16_t getSpriteSize() const { return m_spriteSize; }
    bool isInitialized() const { return m_initialized.load(std::memory_order_acquire); }
    uint32_t getDrawnFrames() const { return m_drawnFrames.load(std::memory_order_relaxed); }
    // The projection of the screen size; the identity until the first draw.
    const Matrix3& getProjection() const { return m_projection; }

    // Main thread: the window changed size; the interface is drawn at the scale.
    void resizeForeground(const Size& size, float scale);
    Size getForegroundSize() const { return m_foregroundSize; }
    float getForegroundScale() const { return m_foregroundScale; }

private:
    static constexpr size_t PoolCount = 5;
    // How a pool's picture was placed in the window at the last draw.
    struct Placement
    {
        bool enabled{ false };
        Rect placed;
        Rect hole;
    };

    static size_t index(DrawPoolType type) { return static_cast<size_t>(type); }
    // The window's pixels the pools' new frames change (`ready`: a pool took
    // one), the whole window when that cannot be bounded.
    Rect changedWindowArea(const std::array<bool, PoolCount>& ready);
    void rememberPlacements();
    // The light multiplied over the map's picture in the window is folded
    // into the map's picture (lit at its own size, `m_litMap`, or else as
    // it is stretched) and the creatures' information drawn over it
    // (Painter::setLight), so the window's map pixels are written once
    // instead of twice: when the LIGHT pool's frame is the light's action
    // alone, which offers its texture, and the creatures' information draws
    // with the painter's own programs. The map's picture drawn through a
    // shader of its own is not lit: then the light is drawn over it.
    bool foldLight();
    // The window's part that the map's picture, drawn now, replaces whole:
    // no clear there shows.
    Rect mapReplacedArea() const;

    static constinit inline thread_local DrawPoolType s_currentType = DrawPoolType::LAST;

    std::array<std::unique_ptr<DrawPool>, PoolCount> m_pools;
    Size m_size{ -1, -1 };
    Matrix3 m_projection;
    FrameBufferPtr m_screenFrameBuffer;
    PainterShaderProgramPtr m_screenShader;
    uint16_t m_spriteSize{ DefaultSpriteSize };
    bool m_redraw{ true };
    bool m_windowKept{ false };
    // The pools whose new frame `takeFrames` took for the next draw.
    std::array<bool, PoolCount> m_taken{};
    bool m_framesTaken{ false };
    // Within `draw`: the pools draw only the frames taken at its start; one
    // published while the window is drawn waits for the next.
    bool m_drawing{ false };
    // Within `draw`: the light is drawn into the map's pixels, not over them.
    bool m_lightFolded{ false };
    bool m_gatheringLight{ false };
    // Within `draw`: the part of the window left uncleared for the map's picture.
    Rect m_unclearedMapArea;
    TexturePtr m_offeredLight;
    Rect m_offeredLightArea;
    TexelArea m_offeredLightTexels;
    std::optional<Rect> m_offeredLightChange;
    LitPicture m_litMap;
    Rect m_changedArea;
    std::array<Placement, PoolCount> m_placements{};
    std::atomic<bool> m_initialized{ false };
    std::atomic<uint32_t> m_drawnFrames{ 0 };
    // Per pool; counted by the preparing threads and the main thread.
    std::array<std::atomic<uint32_t>, PoolCount> m_preparedFrames{};
    std::array<std::atomic<uint32_t>, PoolCount> m_handedOverFrames{};
    std::array<std::atomic<uint32_t>, PoolCount> m_takenFrames{};
    Wakeup m_frameWakeup;
    Size m_foregroundSize;
    float m_foregroundScale{ 1.0f };
};

extern DrawPoolManager g_atlas;
