#include "drawpoolmanager.h"

#include "opengl.h"

#include <framework/core/configmanager.h>
#include <framework/graphics/initorder.h>
#include <framework/stdext/logger.h>
#include <framework/stdext/stats.h>
#include <framework/stdext/statsscope.h>

#include "graphics.h"
#include "painter.h"
#include "textureatlas.h"

DrawPoolManager g_atlas BRISQUEL_INIT_ORDER(InitOrder::DrawPools);

namespace
{
    // Restores "no pool selected" however the recording ends.
    struct SelectionGuard
    {
        SelectionGuard(const SelectionGuard&) = delete;
        SelectionGuard& operator=(const SelectionGuard&) = delete;
        explicit SelectionGuard(DrawPoolType type) { DrawPoolManager::select(type); }
        ~SelectionGuard() { DrawPoolManager::resetSelectedType(); }
    };

    constexpr int DrawStatsKind = 2;
    // Each pass's name: the pool's frame buffer, the pool drawn to the window.
    constexpr std::array<const char*, 5> FrameBufferPasses{ "PassFrameBufferMap", "PassFrameBufferCreatureInformation", "PassFrameBufferLight",
                                                            "PassFrameBufferForegroundMap", "PassFrameBufferForeground" };
    constexpr std::array<const char*, 5> WindowPasses{ "PassWindowMap", "PassWindowCreatureInformation", "PassWindowLight", "PassWindowForegroundMap",
                                                       "PassWindowForeground" };

    // Times one full-window pass while statistics are recorded. The driver's
    // queued work is finished at the pass's end, or a software rasteriser
    // would bill it to whatever waits for it next (the swap, most often).
    class PassScope
    {
    public:
        explicit PassScope(std::string_view pass) : m_timed(!g_stats.isPaused()), m_scope(DrawStatsKind, pass) {}
        ~PassScope()
        {
            if (m_timed)
                glFinish();
        }
        PassScope(const PassScope&) = delete;
        PassScope& operator=(const PassScope&) = delete;

    private:
        bool m_timed;
        StatsScope m_scope;
    };

    int atlasSize(int setting)
    {
        if (setting == 0)
            return g_graphics.getMaxTextureSize();
        return setting;
    }
}

void DrawPoolManager::init(uint16_t spriteSize)
{
    if (spriteSize != 0)
        m_spriteSize = spriteSize;

    TextureAtlasPtr mapAtlas, foregroundAtlas;
    if (const int size = atlasSize(g_configs.getMapAtlasSize()); size > 0)
        mapAtlas = std::make_shared<TextureAtlas>(0, size, false);
    if (const int size = atlasSize(g_configs.getForegroundAtlasSize()); size > 0)
        foregroundAtlas = std::make_shared<TextureAtlas>(1, size, true);

    for (size_t i = 0; i < m_pools.size(); ++i) {
        const auto type = static_cast<DrawPoolType>(i);
        auto pool = DrawPool::create(type);
        if (type == DrawPoolType::MAP)
            pool->setAtlas(mapAtlas);
        else if (type != DrawPoolType::LIGHT)
            pool->setAtlas(foregroundAtlas);
        m_pools[i] = std::move(pool);
    }
    // A deleted texture's place in the atlases is free for one of the same size.
    Texture::setNameDeletedListener([](uint32_t id) {
        if (g_painter)
            g_painter->forgetTexture(id);
        g_atlas.removeTextureFromAtlas(id, false);
    });
    Texture::setAtlasGroupLeftListener([](uint32_t id, bool smooth) { g_atlas.removeTextureFromAtlas(id, smooth); });
    m_initialized.store(true, std::memory_order_release);
}

DrawPoolManager::~DrawPoolManager()
{
    // A program ended without terminate() (its display went away, and exit()
    // runs the globals' destructors) still holds textures in globals that go
    // after this one: their deletion must not reach the atlases gone with it.
    Texture::setNameDeletedListener(nullptr);
    Texture::setAtlasGroupLeftListener(nullptr);
}

void DrawPoolManager::terminate()
{
    m_initialized.store(false, std::memory_order_release);
    Texture::setNameDeletedListener([](uint32_t id) {
        if (g_painter)
            g_painter->forgetTexture(id);
    });
    Texture::setAtlasGroupLeftListener(nullptr);
    m_screenShader.reset();
    m_screenFrameBuffer.reset();
    m_litMap.reset();
    for (auto& pool : m_pools) {
        if (pool)
            pool->terminate();
        pool.reset();
    }
    m_size = Size(-1, -1);
    m_windowKept = false;
    m_placements = {};
    m_framesTaken = false;
}

bool DrawPoolManager::isDrawingShader() const
{
    const DrawPool* pool = getCurrentPool();
    return pool && pool->getCurrentState().shaderProgram && pool->getCurrentState().shaderProgram->useFramebuffer();
}

void DrawPoolManager::preDraw(DrawPoolType type, const std::function<void()>& f, const std::function<void()>& beforeRelease,
                              const Rect& dest, const Rect& src, const Color& color)
{
    const SelectionGuard selection(type);
    DrawPool* pool = getCurrentPool();
    if (!pool)
        return;
    pool->resetState();
    if (f)
        f();
    if (beforeRelease)
        beforeRelease();
    if (pool->preparesForFrameBuffer())
        pool->addPictureStep(dest, src, color);
    const bool waiting = pool->isFrameReady();
    pool->publish();
    m_preparedFrames[index(type)].fetch_add(1, std::memory_order_relaxed);
    if (pool->isFrameReady()) {
        if (!waiting)
            m_handedOverFrames[index(type)].fetch_add(1, std::memory_order_relaxed);
        m_frameWakeup.notify();
    }
}

namespace
{
    // Recording needs a pool selected on the calling thread.
    DrawPool* recordingPool(const DrawPoolManager& manager)
    {
        DrawPool* pool = manager.getCurrentPool();
        if (!pool)
            g_logger.warning("DrawPool: drawing with no pool selected on this thread ignored");
        return pool;
    }

    // The pool a textured rectangle is recorded into; null, with the pool's
    // one-shot state let go, for a rectangle that draws nothing.
    DrawPool* texturedRectPool(const DrawPoolManager& manager, const Rect& dest, const TexturePtr& texture, const Rect& src)
    {
        DrawPool* pool = recordingPool(manager);
        if (pool && (!dest.isValid() || !src.isValid() || !texture)) {
            pool->resetOnlyOnce();
            return nullptr;
        }
        return pool;
    }
}

void DrawPoolManager::addTexturedRect(const Rect& dest, const TexturePtr& texture, const Rect& src, const Color& color)
{
    // Most textured draws are rectangles from the atlas: the pool's short way.
    if (DrawPool* pool = texturedRectPool(*this, dest, texture, src))
        pool->addTexturedRect(dest, texture, src, color);
}

void DrawPoolManager::addTexturedRect(const Rect& dest, const TexturePtr& texture, const Color& color)
{
    if (!texture) {
        addTexturedRect(dest, texture, Rect(), color);
        return;
    }
    addTexturedRect(dest, texture, Rect(0, 0, texture->getWidth(), texture->getHeight()), color);
}

void DrawPoolManager::addTexturedRepeatedRect(const Rect& dest, const TexturePtr& texture, const Rect& src, const Color& color)
{
    DrawPool* pool = texturedRectPool(*this, dest, texture, src);
    if (!pool)
        return;
    DrawMethod method;
    method.kind = DrawMethod::REPEATED_RECT;
    method.dest = dest;
    method.src = src;
    pool->add(color, texture, method);
}

void DrawPoolManager::addTexturedCoordsBuffer(const TexturePtr& texture, const CoordsBufferPtr& coordsBuffer, const Color& color,
                                              const AtlasPlacement& madeFor, const Point& offset)
{
    DrawPool* pool = recordingPool(*this);
    if (!pool)
        return;
    if (!coordsBuffer) {
        pool->resetOnlyOnce();
        return;
    }
    DrawMethod method;
    method.coordsOffset = offset;
    pool->add(color, texture, method, coordsBuffer, madeFor);
}

void DrawPoolManager::addFilledRect(const Rect& dest, const Color& color)
{
    DrawPool* pool = recordingPool(*this);
    if (!pool)
        return;
    if (!dest.isValid()) {
        pool->resetOnlyOnce();
        return;
    }
    DrawMethod method;
    method.dest = dest;
    pool->add(color, nullptr, method);
}

void DrawPoolManager::addFilledTriangle(const Point& a, const Point& b, const Point& c, const Color& color)
{
    DrawPool* pool = recordingPool(*this);
    if (!pool)
        return;
    if (a == b || a == c || b == c) {
        pool->resetOnlyOnce();
        return;
    }
    DrawMethod method;
    method.kind = DrawMethod::TRIANGLE;
    method.a = a;
    method.b = b;
    method.c = c;
    pool->add(color, nullptr, method);
}

void DrawPoolManager::addBoundingRect(const Rect& dest, const Color& color, uint16_t innerLineWidth)
{
    DrawPool* pool = recordingPool(*this);
    if (!pool)
        return;
    if (!dest.isValid() || innerLineWidth == 0) {
        pool->resetOnlyOnce();
        return;
    }
    DrawMethod method;
    method.kind = DrawMethod::BOUNDING_RECT;
    method.dest = dest;
    method.innerLineWidth = innerLineWidth;
    pool->add(color, nullptr, method);
}

void DrawPoolManager::addAction(std::function<void()> action)
{
    if (DrawPool* pool = recordingPool(*this))
        pool->addAction(std::move(action));
}

void DrawPoolManager::addBoundedAction(std::function<void()> action, const Rect& bounds, uint64_t key)
{
    if (DrawPool* pool = recordingPool(*this))
        pool->addBoundedAction(std::move(action), bounds, key);
}

void DrawPoolManager::addTransparentRect(const Rect& rect)
{
    if (DrawPool* pool = recordingPool(*this))
        pool->addTransparentRect(rect);
}

#define BRISQUEL_ON_POOL(call)                    \
    do {                                          \
        if (DrawPool* pool = recordingPool(*this)) \
            pool->call;                           \
    } while (false)

void DrawPoolManager::setOpacity(float opacity, bool onlyOnce) { BRISQUEL_ON_POOL(setOpacity(opacity, onlyOnce)); }
void DrawPoolManager::setClipRect(const Rect& clipRect) { BRISQUEL_ON_POOL(setClipRect(clipRect)); }
void DrawPoolManager::setBlendEquation(uint32_t equation, bool onlyOnce) { BRISQUEL_ON_POOL(setBlendEquation(equation, onlyOnce)); }
void DrawPoolManager::setCompositionMode(uint32_t mode, bool onlyOnce) { BRISQUEL_ON_POOL(setCompositionMode(mode, onlyOnce)); }
void DrawPoolManager::setShaderProgram(const PainterShaderProgramPtr& program, bool onlyOnce, const std::function<void()>& action) { BRISQUEL_ON_POOL(setShaderProgram(program, onlyOnce, action)); }
void DrawPoolManager::resetShaderProgram()
{
    // Most draws leave no shader behind, and then there is nothing to clear.
    DrawPool* pool = recordingPool(*this);
    if (pool && (pool->getCurrentState().shaderProgram || pool->getCurrentState().action))
        pool->setShaderProgram(static_cast<PainterShaderProgram*>(nullptr));
}
void DrawPoolManager::pushState() { BRISQUEL_ON_POOL(nextState()); }
void DrawPoolManager::popState() { BRISQUEL_ON_POOL(backState()); }
void DrawPoolManager::pushTransformMatrix() { BRISQUEL_ON_POOL(pushTransformMatrix()); }
void DrawPoolManager::popTransformMatrix() { BRISQUEL_ON_POOL(popTransformMatrix()); }
void DrawPoolManager::translate(int x, int y) { BRISQUEL_ON_POOL(translate(x, y)); }
void DrawPoolManager::rotate(float angle) { BRISQUEL_ON_POOL(rotate(angle)); }
void DrawPoolManager::rotate(int x, int y, float angle) { BRISQUEL_ON_POOL(rotate(x, y, angle)); }
void DrawPoolManager::scale(float factor) { BRISQUEL_ON_POOL(scale(factor)); }
void DrawPoolManager::setDrawOrder(DrawOrder order) { BRISQUEL_ON_POOL(setDrawOrder(order)); }
void DrawPoolManager::bindFrameBuffer(const Size& size) { BRISQUEL_ON_POOL(bindFrameBuffer(size)); }
void DrawPoolManager::releaseFrameBuffer(const Rect& dest, uint8_t flipDirection) { BRISQUEL_ON_POOL(releaseFrameBuffer(dest, flipDirection)); }
void DrawPoolManager::flush() { BRISQUEL_ON_POOL(flush()); }

#undef BRISQUEL_ON_POOL

float DrawPoolManager::getOpacity() const
{
    const DrawPool* pool = getCurrentPool();
    return pool ? pool->getOpacity() : 1.0f;
}

Rect DrawPoolManager::getClipRect() const
{
    const DrawPool* pool = getCurrentPool();
    return pool ? pool->getClipRect() : Rect();
}

void DrawPoolManager::takeFrames()
{
    for (size_t i = 0; i < m_pools.size(); ++i) {
        m_taken[i] = m_pools[i] && m_pools[i]->isEnabled() && m_pools[i]->isFrameReady();
        if (m_taken[i]) {
            m_pools[i]->takeFrame();
            m_takenFrames[i].fetch_add(1, std::memory_order_relaxed);
        }
    }
    m_framesTaken = true;
}

void DrawPoolManager::draw()
{
    if (!g_painter)
        return;
    const Size viewport = g_graphics.getViewportSize();
    if (viewport != m_size) {
        m_size = viewport;
        m_projection = Painter::calcProjectionMatrix(viewport);
        g_painter->setResolution(viewport, m_projection);
        m_redraw = true;
    }

    if (!m_framesTaken)
        takeFrames();
    m_framesTaken = false;
    const std::array<bool, PoolCount> ready = m_taken;

    // The pools' own frame buffers first: the window is then drawn in one go.
    // A software rasterizer finishes each target's work before the next
    // starts, with every thread meeting at its end; a clear of the window
    // before them, and the window's draws split around them, cost one such
    // meeting each.
    for (size_t i = 0; i < m_pools.size(); ++i) {
        const auto& pool = m_pools[i];
        if (pool && pool->isEnabled() && pool->hasFrameBuffer()) {
            const PassScope pass(FrameBufferPasses[i]);
            pool->drawObjects(false);
        }
    }

    const bool throughShader = m_screenShader && m_size.width() >= 1 && m_size.height() >= 1;
    // Where the window keeps the frame presented last, only what changed is drawn again.
    const Rect window(0, 0, std::max(m_size.width(), 0), std::max(m_size.height(), 0));
    for (const auto& pool : m_pools) {
        if (pool && pool->isEnabled() && !pool->hasFrameBuffer())
            pool->takeWindowFrame();
    }
    const bool kept = m_windowKept && !m_redraw && !throughShader;
    m_changedArea = kept ? changedWindowArea(ready).intersection(window) : window;
    rememberPlacements();
    if (!m_changedArea.isValid()) {
        m_redraw = false;
        m_drawnFrames.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    const bool limited = m_changedArea != window;
    if (limited)
        g_painter->limitClip(m_changedArea);
    if (throughShader) {
        if (!m_screenFrameBuffer) {
            m_screenFrameBuffer = std::make_shared<FrameBuffer>();
            m_screenFrameBuffer->setSmooth(false);
            m_screenFrameBuffer->setAutoClear(false);
            m_screenFrameBuffer->disableBlend();
            m_screenFrameBuffer->setAutoResetState(true);
        }
        if ((!m_screenFrameBuffer->isValid() || m_screenFrameBuffer->getSize() != m_size) && m_screenFrameBuffer->resize(m_size))
            g_painter->setTexture(nullptr);
        m_screenFrameBuffer->bind();
        g_painter->clear(Color::black);
    } else {
        // The whole window is cleared, alpha included: the pools draw over it.
        const PassScope pass("PassClear");
        g_painter->setAlphaWriting(true);
        g_painter->setClipRect(Rect());
        // A part of the window is cleared as a quad, so a part that the
        // map's picture replaces whole is left out of it; the whole window
        // is cleared at once.
        m_unclearedMapArea = limited ? mapReplacedArea() : Rect();
        if (m_unclearedMapArea.isValid()) {
            for (const Rect& band : FrameBuffer::bandsAround(m_size, m_unclearedMapArea)) {
                if (!band.isValid())
                    continue;
                g_painter->setClipRect(band);
                g_painter->clear(Color::black);
            }
            g_painter->setClipRect(Rect());
        } else {
            g_painter->clear(Color::black);
        }
    }

    m_drawing = true;
    m_lightFolded = foldLight();
    for (size_t i = 0; i < m_pools.size(); ++i) {
        const auto type = static_cast<DrawPoolType>(i);
        if (type == DrawPoolType::LIGHT && m_lightFolded)
            continue;
        const PassScope pass(WindowPasses[i]);
        if (type == DrawPoolType::MAP && m_lightFolded)
            g_painter->setLight(m_offeredLight, m_offeredLightArea, m_offeredLightTexels);
        drawPool(type);
        // The creatures' information is the last drawn under the light.
        if (type == DrawPoolType::CREATURE_INFORMATION)
            g_painter->clearLight();
    }
    m_offeredLight.reset();
    m_lightFolded = false;
    m_unclearedMapArea = Rect();
    m_drawing = false;

    if (throughShader) {
        m_screenFrameBuffer->release();
        g_painter->resetState();
        g_painter->setAlphaWriting(true);
        g_painter->setShaderProgram(m_screenShader.get());
        if (m_screenShader->bind())
            m_screenShader->setUniformValue(15, 0.0f, 0.0f);
        const Size size = m_screenFrameBuffer->getSize();
        m_screenFrameBuffer->prepare(Rect(0, 0, m_size.width(), m_size.height()), Rect(0, 0, size.width(), size.height()), Color::alpha);
        m_screenFrameBuffer->draw();
        g_painter->setShaderProgram(nullptr);
    }
    if (limited)
        g_painter->unlimitClip();
    m_redraw = false;
    m_drawnFrames.fetch_add(1, std::memory_order_relaxed);
}

Rect DrawPoolManager::changedWindowArea(const std::array<bool, PoolCount>& ready)
{
    const Rect window(0, 0, m_size.width(), m_size.height());
    Rect area;
    for (size_t i = 0; i < m_pools.size(); ++i) {
        DrawPool* pool = m_pools[i].get();
        const bool enabled = pool && pool->isEnabled();
        if (enabled != m_placements[i].enabled)
            return window;
        if (!enabled)
            continue;
        if (!pool->hasFrameBuffer()) {
            // Drawn straight into the window.
            if (!ready[i])
                continue;
            const std::optional<Rect>& part = pool->getChangedPart();
            if (!part)
                return window;
            area = area.united(*part);
            continue;
        }
        const FrameBufferPtr& frameBuffer = pool->getFrameBuffer();
        const Rect placed = frameBuffer ? frameBuffer->getPlacedRect() : Rect();
        if (placed != m_placements[i].placed || pool->getTransparentTargetRect() != m_placements[i].hole)
            return window;
        if (!ready[i] || !frameBuffer)
            continue;
        const std::optional<Rect>& part = pool->getChangedPart();
        // A shader drawing the picture may read around each texel, or the time.
        if (!part || pool->hasBeforeDraw())
            area = area.united(placed);
        else
            area = area.united(frameBuffer->placedAreaOf(*part));
    }
    return area;
}

void DrawPoolManager::rememberPlacements()
{
    for (size_t i = 0; i < m_pools.size(); ++i) {
        const DrawPool* pool = m_pools[i].get();
        Placement& placement = m_placements[i];
        placement.enabled = pool && pool->isEnabled();
        const bool placedPicture = placement.enabled && pool->hasFrameBuffer() && pool->getFrameBuffer();
        placement.placed = placedPicture ? pool->getFrameBuffer()->getPlacedRect() : Rect();
        placement.hole = placedPicture ? pool->getTransparentTargetRect() : Rect();
    }
}

bool DrawPoolManager::needsDraw() const
{
    if (m_redraw || m_screenShader || g_graphics.getViewportSize() != m_size)
        return true;
    for (const auto& pool : m_pools) {
        if (pool && pool->isEnabled() && pool->isFrameReady())
            return true;
    }
    return false;
}

void DrawPoolManager::drawPool(DrawPoolType type)
{
    DrawPool* pool = get(type);
    if (!pool || !pool->isEnabled())
        return;
    if (!pool->hasFrameBuffer())
        pool->drawObjects(!m_drawing);
    if (!pool->hasFrameBuffer())
        return;
    const FrameBufferPtr& frameBuffer = pool->getFrameBuffer();
    // An empty frame leaves the frame buffer transparent: drawing it changes nothing.
    if (!frameBuffer || !frameBuffer->canDraw() || !pool->hasDrawnContent())
        return;
    g_painter->resetState();
    if (const std::function<void()> beforeDraw = pool->getBeforeDraw())
        beforeDraw();
    if (type == DrawPoolType::MAP && g_painter->getShaderProgram()) {
        // A shader of the map's own draws its picture unlit: the light goes over it.
        if (m_lightFolded) {
            g_painter->clearLight();
            m_lightFolded = false;
        }
        // And it may leave pixels out: what was not cleared under it is now.
        if (m_unclearedMapArea.isValid()) {
            PainterShaderProgram* shader = g_painter->getShaderProgram();
            g_painter->setAlphaWriting(true);
            g_painter->setClipRect(m_unclearedMapArea);
            g_painter->clear(Color::black);
            g_painter->setClipRect(Rect());
            g_painter->setAlphaWriting(false);
            g_painter->setShaderProgram(shader);
        }
    }
    m_unclearedMapArea = Rect();
    FrameBuffer* picture = frameBuffer.get();
    // The map's picture lit at its own size is drawn as in daylight; the
    // creatures' information drawn over it is still lit as it is drawn.
    if (type == DrawPoolType::MAP && m_lightFolded && !g_painter->getShaderProgram()) {
        const float opacity = g_painter->getOpacity();
        g_painter->clearLight();
        if (m_litMap.prepare(*frameBuffer, pool->getChangedPart(), m_offeredLight, m_offeredLightArea, m_offeredLightTexels, m_offeredLightChange))
            picture = &m_litMap.frameBuffer();
        g_painter->resetState();
        g_painter->setOpacity(opacity);
        if (picture == frameBuffer.get())
            g_painter->setLight(m_offeredLight, m_offeredLightArea, m_offeredLightTexels);
    }
    // Where the picture is transparent it would change no pixel: the map's hole through the interface.
    if (const Rect transparent = pool->getTransparentTargetRect(); transparent.isValid())
        picture->drawAround(transparent);
    else
        picture->draw();
    if (picture != frameBuffer.get())
        g_painter->setLight(m_offeredLight, m_offeredLightArea, m_offeredLightTexels);
    if (const std::function<void()> afterDraw = pool->getAfterDraw())
        afterDraw();
}

Rect DrawPoolManager::mapReplacedArea() const
{
    const DrawPool* map = get(DrawPoolType::MAP);
    if (!map || !map->isEnabled() || !map->hasFrameBuffer())
        return {};
    const FrameBufferPtr& frameBuffer = map->getFrameBuffer();
    // Drawn as `drawPool` draws it: whole, without blending.
    if (!frameBuffer || !frameBuffer->canDraw() || !map->hasDrawnContent() || !frameBuffer->replacesWhatItCovers() ||
        map->getTransparentTargetRect().isValid())
        return {};
    return frameBuffer->getPlacedRect().intersection(Rect(0, 0, m_size.width(), m_size.height()));
}

bool DrawPoolManager::foldLight()
{
    m_offeredLight.reset();
    m_offeredLightChange.reset();
    DrawPool* light = get(DrawPoolType::LIGHT);
    const DrawPool* information = get(DrawPoolType::CREATURE_INFORMATION);
    if (!light || !light->isEnabled() || light->hasFrameBuffer() || !light->drawsOneBoundedAction())
        return false;
    if (information && information->isEnabled() && !information->drawsPlainly())
        return false;
    m_gatheringLight = true;
    light->drawObjects(false);
    m_gatheringLight = false;
    return m_offeredLight != nullptr;
}

void DrawPoolManager::offerLight(const TexturePtr& texture, const Rect& area, const TexelArea& texels, const std::optional<Rect>& changedTexels)
{
    if (!m_gatheringLight)
        return;
    m_offeredLight = texture;
    m_offeredLightArea = area;
    m_offeredLightTexels = texels;
    m_offeredLightChange = changedTexels;
}

void DrawPoolManager::setFrameBufferUsed(DrawPoolType type, bool used)
{
    if (DrawPool* pool = get(type); pool && pool->setFrameBufferUsed(used))
        pool->repaint();
}

void DrawPoolManager::repaint(DrawPoolType type)
{
    if (DrawPool* pool = get(type))
        pool->repaint();
}

bool DrawPoolManager::takeRepaint(DrawPoolType type)
{
    DrawPool* pool = get(type);
    return pool && pool->takeRepaintRequest();
}

bool DrawPoolManager::canRepaint(DrawPoolType type) const
{
    const DrawPool* pool = get(type);
    return pool && pool->canRepaint();
}

bool DrawPoolManager::isEnabled(DrawPoolType type) const
{
    const DrawPool* pool = get(type);
    return pool && pool->isEnabled();
}

void DrawPoolManager::setEnabled(DrawPoolType type, bool enabled)
{
    if (DrawPool* pool = get(type))
        pool->setEnabled(enabled);
}

bool DrawPoolManager::hasPendingFrame(DrawPoolType type) const
{
    const DrawPool* pool = get(type);
    return pool && pool->isFrameReady();
}

DrawPoolManager::FrameCounts DrawPoolManager::getFrameCounts(DrawPoolType type) const
{
    if (!isValid(type))
        return {};
    const size_t i = index(type);
    return { m_preparedFrames[i].load(std::memory_order_relaxed), m_handedOverFrames[i].load(std::memory_order_relaxed),
             m_takenFrames[i].load(std::memory_order_relaxed) };
}

void DrawPoolManager::removeTextureFromAtlas(uint32_t textureId, bool smooth)
{
    for (const auto& pool : m_pools) {
        if (pool && pool->getAtlas())
            pool->getAtlas()->removeTexture(textureId, smooth);
    }
}

std::string DrawPoolManager::getStats() const
{
    const auto atlasText = [this](DrawPoolType type) -> std::string {
        const DrawPool* pool = get(type);
        return pool && pool->getAtlas() ? pool->getAtlas()->getStats() : "disabled";
    };
    return "map=" + atlasText(DrawPoolType::MAP) + " | fg=" + atlasText(DrawPoolType::FOREGROUND);
}

void DrawPoolManager::resizeForeground(const Size& size, float scale)
{
    m_foregroundSize = size;
    m_foregroundScale = scale;
    if (DrawPool* pool = get(DrawPoolType::FOREGROUND)) {
        pool->resize(size);
        pool->repaint();
    }
    m_redraw = true;
}
