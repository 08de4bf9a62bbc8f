// The main thread's frame: it takes the frames the preparing threads handed
// over, draws the pools' frame buffers and then the window pass by pass,
// with the light folded into the map where it can be. The main thread runs
// it because it owns the GL context; the state kept from frame to frame here
// (the pictures' placements, the folded light, the lit map) is its own.

#include "drawpoolmanager.h"

#include "opengl.h"

#include <framework/stdext/stats.h>
#include <framework/stdext/statsscope.h>

#include "graphics.h"
#include "painter.h"

namespace
{
    constexpr int DrawStatsKind = 2;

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

    // What the light folded into the map's picture (see foldLight) does
    // around a pool's pass into the window.
    enum class LightAround : uint8_t
    {
        Nothing,
        SetBefore,          // the first pool it lights: set before the pool is drawn
        ClearedAfter,       // the last pool it lights: cleared after it, folded or not
        SkippedWhenFolded,  // the light's own pool: drawn over the pools below only when not folded
    };

    // A pool's passes: into its own frame buffer, when it has one, and into the window.
    struct PoolPass
    {
        DrawPoolType pool;
        LightAround light;
        // The passes' names in the draw statistics.
        const char* frameBufferStat;
        const char* windowStat;
    };

    // The window pass, bottom to top; the pools' frame buffers are drawn
    // before it in the same order. The map is the bottom: the clear leaves
    // out the part its picture replaces whole (mapReplacedArea), so nothing
    // may be drawn under it. The light's own pool multiplies over what was
    // drawn before it; folded, the same pools are lit as they are drawn.
    // The texts over the map and the interface are drawn over the light.
    constexpr std::array<PoolPass, static_cast<size_t>(DrawPoolType::LAST)> WindowPassOrder{ {
        { DrawPoolType::MAP, LightAround::SetBefore, "PassFrameBufferMap", "PassWindowMap" },
        { DrawPoolType::CREATURE_INFORMATION, LightAround::ClearedAfter, "PassFrameBufferCreatureInformation", "PassWindowCreatureInformation" },
        { DrawPoolType::LIGHT, LightAround::SkippedWhenFolded, "PassFrameBufferLight", "PassWindowLight" },
        { DrawPoolType::FOREGROUND_MAP, LightAround::Nothing, "PassFrameBufferForegroundMap", "PassWindowForegroundMap" },
        { DrawPoolType::FOREGROUND, LightAround::Nothing, "PassFrameBufferForeground", "PassWindowForeground" },
    } };

    constexpr size_t passIndex(LightAround light)
    {
        for (size_t i = 0; i < WindowPassOrder.size(); ++i) {
            if (WindowPassOrder[i].light == light)
                return i;
        }
        return WindowPassOrder.size();
    }

    constexpr bool drawsEachPoolOnce()
    {
        for (size_t i = 0; i < WindowPassOrder.size(); ++i) {
            for (size_t j = 0; j < i; ++j) {
                if (WindowPassOrder[j].pool == WindowPassOrder[i].pool)
                    return false;
            }
        }
        return true;
    }

    static_assert(drawsEachPoolOnce(), "every pool has one pass");
    static_assert(WindowPassOrder.front().pool == DrawPoolType::MAP, "the clear leaves out the map's part: nothing is drawn under the map");
    static_assert(passIndex(LightAround::SetBefore) <= passIndex(LightAround::ClearedAfter) &&
                      passIndex(LightAround::ClearedAfter) < passIndex(LightAround::SkippedWhenFolded) &&
                      passIndex(LightAround::SkippedWhenFolded) < WindowPassOrder.size(),
                  "the light's own pool comes after the pools it lights when folded");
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
    for (const PoolPass& pass : WindowPassOrder) {
        DrawPool* pool = get(pass.pool);
        if (pool && pool->isEnabled() && pool->hasFrameBuffer()) {
            const PassScope scope(pass.frameBufferStat);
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
    for (const PoolPass& pass : WindowPassOrder) {
        if (pass.light == LightAround::SkippedWhenFolded && m_lightFolded)
            continue;
        const PassScope scope(pass.windowStat);
        if (pass.light == LightAround::SetBefore && m_lightFolded)
            g_painter->setLight(m_offeredLight, m_offeredLightArea, m_offeredLightTexels);
        drawPool(pass.pool);
        if (pass.light == LightAround::ClearedAfter)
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
