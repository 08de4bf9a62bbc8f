#include "lightview.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

#include <framework/graphics/opengl.h>

#include <client/base/gameconfig.h>
#include <client/things/thingtype.h>
#include <framework/core/eventdispatcher.h>
#include <framework/graphics/drawhash.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/painter.h>

namespace
{
    // The 216-colour palette on a 0..1 scale; false for indexes outside it.
    bool paletteColor(uint8_t index, float& r, float& g, float& b)
    {
        if (index == 0 || index > 215)
            return false;
        r = static_cast<float>((index / 36) % 6 * 51) / 255.0f;
        g = static_cast<float>((index / 6) % 6 * 51) / 255.0f;
        b = static_cast<float>(index % 6 * 51) / 255.0f;
        return true;
    }

    void addSource(LightView& view, const Point& point, const Light& light, float brightness) { view.addLightSource(point, light, brightness); }

    // The texels of two light maps of `size` that differ (an empty rectangle
    // where none does).
    std::optional<Rect> differingTexels(const std::vector<uint8_t>& before, const std::vector<uint8_t>& now, const Size& size)
    {
        const size_t width = static_cast<size_t>(std::max(size.width(), 0));
        const size_t height = static_cast<size_t>(std::max(size.height(), 0));
        if (before.size() != width * height * 4 || now.size() != before.size())
            return std::nullopt;
        Rect changed;
        for (size_t y = 0; y < height; ++y) {
            const size_t row = y * width * 4;
            for (size_t x = 0; x < width; ++x) {
                const size_t at = row + x * 4;
                if (std::equal(before.begin() + static_cast<std::ptrdiff_t>(at), before.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               now.begin() + static_cast<std::ptrdiff_t>(at)))
                    continue;
                changed = changed.united(Rect(static_cast<int>(x), static_cast<int>(y), 1, 1));
            }
        }
        return changed;
    }
}

LightView::LightView(const Size& size) : m_size(size)
{
    // Drawn things hand their lights to the view that asks for them.
    ThingType::setLightSourceAdder(&addSource);
}

LightView::~LightView() = default;

DrawPool* LightView::pool() const { return g_atlas.get(DrawPoolType::LIGHT); }

bool LightView::isEnabled() const
{
    const DrawPool* light = pool();
    return light && light->isEnabled();
}

void LightView::setEnabled(bool enabled)
{
    if (DrawPool* light = pool())
        light->setEnabled(enabled);
}

void LightView::resize(const Size& size, uint16_t tileSize)
{
    if (size == m_size && tileSize == m_tileSize)
        return;
    m_size = size;
    m_tileSize = tileSize;
    if (DrawPool* light = pool())
        light->setScaleFactorValue(static_cast<float>(tileSize) / std::max<int>(1, g_gameConfig.getSpriteSize()));
    const size_t tiles = size.isValid() ? static_cast<size_t>(size.width()) * static_cast<size_t>(size.height()) : 0;
    m_shades.assign(tiles, 0);
    m_sources.clear();
    m_backPixels.assign(tiles * 4, 0);
    m_computedTexels.reset();
}

void LightView::applyAmbientLight(const Light& light)
{
    m_dimmed = light.intensity < 250;
    m_globalColor = Color::fromEightBit(light.color, light.intensity / 255.0f);
}

void LightView::addLightSource(const Point& point, const Light& light, float brightness)
{
    if (!m_dimmed || light.intensity == 0)
        return;
    if (!m_sources.empty()) {
        LightPoint& last = m_sources.back();
        if (last.position == point && last.color == light.color) {
            last.intensity = std::max(last.intensity, light.intensity);
            return;
        }
    }
    DrawPool* light_pool = pool();
    const float opacity = light_pool ? light_pool->getOpacity() : 1.0f;
    uint64_t hash = static_cast<uint64_t>(static_cast<int64_t>(point.y) + static_cast<int64_t>(point.x) * 15 + 1575);
    drawhash::combine(hash, drawhash::ofInt(light.intensity));
    drawhash::combine(hash, drawhash::ofInt(light.color));
    if (opacity < 1.0f)
        drawhash::combine(hash, drawhash::ofFloat(opacity));
    if (light_pool && !light_pool->frameHash().put(hash))
        return;
    m_sources.push_back({ light.intensity, light.color, point, std::min(brightness, opacity) });
}

void LightView::setShade(const Point& point)
{
    if (m_tileSize == 0 || point.x < 0 || point.y < 0 || m_size.width() <= 0)
        return;
    const size_t index = static_cast<size_t>(point.y / m_tileSize) * static_cast<size_t>(m_size.width()) + static_cast<size_t>(point.x / m_tileSize);
    if (index >= m_shades.size())
        return;
    m_shades[index] = m_sources.size();
    // A roof that comes or goes changes the light map as much as a source does.
    if (DrawPool* light = pool()) {
        uint64_t hash = drawhash::ofInt(index);
        drawhash::combine(hash, drawhash::ofInt(m_sources.size()));
        light->frameHash().put(hash);
    }
}

void LightView::resetShade()
{
    m_sources.clear();
    std::fill(m_shades.begin(), m_shades.end(), 0);
}

namespace
{
    // The lowest and highest tile whose centre lies within reach of a coordinate
    // (every tile when tiles have no size, all their centres being 0).
    std::pair<int, int> tilesInReach(int at, int64_t reach, int tile, int half, int count)
    {
        if (tile <= 0)
            return { 0, count - 1 };
        const auto floorDiv = [](int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
        const int64_t low = -floorDiv(-(at - reach - half), tile);
        const int64_t high = floorDiv(at + reach - half, tile);
        return { static_cast<int>(std::clamp<int64_t>(low, 0, count)), static_cast<int>(std::clamp<int64_t>(high, -1, count - 1)) };
    }
}

void LightView::computeLightMap()
{
    const int width = m_size.width();
    const int height = m_size.height();
    if (width <= 0 || height <= 0)
        return;
    const auto baseR = static_cast<uint8_t>(m_globalColor.r() * 255);
    const auto baseG = static_cast<uint8_t>(m_globalColor.g() * 255);
    const auto baseB = static_cast<uint8_t>(m_globalColor.b() * 255);
    uint8_t* out = m_backPixels.data();
    const size_t tiles = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t index = 0; index < tiles; ++index) {
        uint8_t* texel = out + index * 4;
        texel[0] = baseB;
        texel[1] = baseG;
        texel[2] = baseR;
        texel[3] = 255;
    }
    const int tile = m_tileSize;
    const int half = tile / 2;
    const float inverseTile = 1.0f / static_cast<float>(std::max(1, tile));
    // Each texel takes the brightest of the sources that reach it, so the
    // sources go one by one over the tiles within their reach alone.
    for (size_t i = 0; i < m_sources.size(); ++i) {
        const LightPoint& source = m_sources[i];
        float cr = 0;
        float cg = 0;
        float cb = 0;
        if (!paletteColor(source.color, cr, cg, cb))
            continue;
        const int64_t reach = static_cast<int64_t>(tile) * source.intensity;
        const int64_t reach2 = reach * reach;
        const auto [left, right] = tilesInReach(source.position.x, reach, tile, half, width);
        const auto [top, bottom] = tilesInReach(source.position.y, reach, tile, half, height);
        for (int y = top; y <= bottom; ++y) {
            const int64_t dy = static_cast<int64_t>(tile) * y + half - source.position.y;
            const size_t row = static_cast<size_t>(y) * static_cast<size_t>(width);
            for (int x = left; x <= right; ++x) {
                const size_t index = row + static_cast<size_t>(x);
                // A shaded tile takes only the sources added after its shade.
                if (m_shades[index] > i)
                    continue;
                const int64_t dx = static_cast<int64_t>(tile) * x + half - source.position.x;
                const int64_t distance2 = dx * dx + dy * dy;
                if (distance2 > reach2)
                    continue;
                float f = (source.intensity - std::sqrt(static_cast<float>(distance2)) * inverseTile) * 0.2f;
                if (f < 0.01f)
                    continue;
                f = std::min(f, 1.0f) * 255;
                uint8_t* texel = out + index * 4;
                texel[0] = std::max(texel[0], static_cast<uint8_t>(cb * f));
                texel[1] = std::max(texel[1], static_cast<uint8_t>(cg * f));
                texel[2] = std::max(texel[2], static_cast<uint8_t>(cr * f));
            }
        }
    }
}

TexelArea LightView::texelsUnder(const Rect& source, uint16_t tileSize)
{
    const float tile = std::max<float>(1, tileSize);
    return { static_cast<float>(source.left()) / tile, static_cast<float>(source.top()) / tile, static_cast<float>(source.right() + 1) / tile,
             static_cast<float>(source.bottom() + 1) / tile };
}

void LightView::draw(const Rect& dest, const Rect& src)
{
    DrawPool* light = pool();
    if (!light)
        return;
    // The light map changes only with the lights, the roofs and the camera.
    light->setPublishOnChange(true);
    // The ambient light and the map's size make the texels as much as the sources do.
    light->frameHash().put(drawhash::ofInt(m_globalColor.rgba()));
    light->frameHash().put(drawhash::ofInt(static_cast<uint64_t>(static_cast<uint32_t>(m_size.width())) << 32 |
                                           static_cast<uint32_t>(m_size.height()) << 16 | m_tileSize));
    // Everything the texels come from. The pool's hash of a whole frame adds
    // where they are placed and the action that draws them, so it is not
    // the one to tell whether they changed.
    const uint64_t texels = light->getFrameHash().current;
    if (!m_computedTexels || *m_computedTexels != texels) {
        m_computedTexels = texels;
        computeLightMap();
        const std::lock_guard guard(light->getLock());
        const std::optional<Rect> change = m_frontSize == m_size ? differingTexels(m_frontPixels, m_backPixels, m_size) : std::nullopt;
        // Pixels the main thread has not taken yet are the same upload's.
        if (!m_pixelsReady.load(std::memory_order_acquire))
            m_frontChange = change;
        else if (change && m_frontChange)
            m_frontChange = m_frontChange->united(*change);
        else
            m_frontChange.reset();
        m_frontPixels = m_backPixels;
        m_frontSize = m_size;
        m_pixelsReady.store(true, std::memory_order_release);
    }
    light->frameHash().put(drawhash::ofRect(dest));
    light->frameHash().put(drawhash::ofRect(src));
    // The texels and their placement.
    const uint64_t content = light->getFrameHash().current;
    const uint16_t tileSize = m_tileSize;
    // Drawn only over the map, and alike while what it comes from is: a
    // still picture in the dark is not drawn again.
    g_atlas.addBoundedAction(
        [weak = std::weak_ptr<LuaObject>(weak_from_this()), this, dest, src, tileSize] {
            if (const auto self = weak.lock())
                drawOnMainThread(dest, src, tileSize);
        },
        dest, content);
}

void LightView::drawOnMainThread(const Rect& dest, const Rect& src, uint16_t tileSize)
{
    if (m_pixelsReady.load(std::memory_order_acquire)) {
        const std::lock_guard guard(pool()->getLock());
        if (m_frontSize.isValid() && m_frontPixels.size() == static_cast<size_t>(m_frontSize.width()) * static_cast<size_t>(m_frontSize.height()) * 4) {
            m_textureChange = m_frontChange;
            if (!m_texture) {
                m_texture = std::make_shared<Texture>(m_frontSize);
                m_texture->setSmooth(true);
                m_textureChange.reset();
            } else if (m_texture->getSize() != m_frontSize) {
                m_texture->setupSize(m_frontSize);
                m_textureChange.reset();
            }
            m_texture->updatePixels(m_frontPixels.data(), Texture::PixelLayout::BlueFirst);
            // The upload bound the texture behind the painter's back.
            if (g_painter)
                g_painter->setTexture(nullptr);
        }
        m_pixelsReady.store(false, std::memory_order_release);
    }
    if (!m_texture || tileSize == 0)
        return;
    if (dest != m_lastDest || src != m_lastSrc) {
        m_lastDest = dest;
        m_lastSrc = src;
        m_texels = texelsUnder(src, tileSize);
        m_coords.clear();
        m_coords.addRect(RectF::fromEdges(static_cast<float>(dest.left()), static_cast<float>(dest.top()), static_cast<float>(dest.right() + 1),
                                          static_cast<float>(dest.bottom() + 1)),
                         m_texels.edges());
    }
    // Folded into the map's picture where the window draws it.
    if (g_atlas.isGatheringLight()) {
        g_atlas.offerLight(m_texture, dest, m_texels, m_textureChange);
        return;
    }
    g_painter->setCompositionMode(Painter::CompositionMode_Multiply);
    g_painter->setColor(Color::white);
    g_painter->setTexture(m_texture.get());
    g_painter->drawCoords(m_coords, GL_TRIANGLES);
    g_painter->setCompositionMode(Painter::CompositionMode_Normal);
}
