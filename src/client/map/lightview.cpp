#include "lightview.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include <GL/glew.h>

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

void LightView::computeLightMap()
{
    const int width = m_size.width();
    const int height = m_size.height();
    if (width <= 0 || height <= 0)
        return;
    const auto baseR = static_cast<uint8_t>(m_globalColor.r() * 255);
    const auto baseG = static_cast<uint8_t>(m_globalColor.g() * 255);
    const auto baseB = static_cast<uint8_t>(m_globalColor.b() * 255);
    const int tile = m_tileSize;
    const int half = tile / 2;
    // Each source's colour and reach once, not once a texel.
    m_prepared.resize(m_sources.size());
    for (size_t i = 0; i < m_sources.size(); ++i) {
        const LightPoint& source = m_sources[i];
        PreparedSource& prepared = m_prepared[i];
        prepared.lit = paletteColor(source.color, prepared.r, prepared.g, prepared.b);
        const int64_t reach = static_cast<int64_t>(tile) * source.intensity;
        prepared.reach2 = reach * reach;
    }
    const float inverseTile = 1.0f / static_cast<float>(std::max(1, tile));
    uint8_t* out = m_backPixels.data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t index = static_cast<size_t>(y) * width + x;
            uint8_t r = baseR;
            uint8_t g = baseG;
            uint8_t b = baseB;
            const int centerX = tile * x + half;
            const int centerY = tile * y + half;
            for (size_t i = m_shades[index]; i < m_sources.size(); ++i) {
                const PreparedSource& prepared = m_prepared[i];
                if (!prepared.lit)
                    continue;
                const LightPoint& source = m_sources[i];
                const int64_t dx = centerX - source.position.x;
                const int64_t dy = centerY - source.position.y;
                const int64_t distance2 = dx * dx + dy * dy;
                if (distance2 > prepared.reach2)
                    continue;
                float f = (source.intensity - std::sqrt(static_cast<float>(distance2)) * inverseTile) * 0.2f;
                if (f < 0.01f)
                    continue;
                f = std::min(f, 1.0f) * 255;
                r = std::max(r, static_cast<uint8_t>(prepared.r * f));
                g = std::max(g, static_cast<uint8_t>(prepared.g * f));
                b = std::max(b, static_cast<uint8_t>(prepared.b * f));
            }
            uint8_t* texel = out + index * 4;
            texel[0] = r;
            texel[1] = g;
            texel[2] = b;
            texel[3] = 255;
        }
    }
}

void LightView::draw(const Rect& dest, const Rect& src)
{
    DrawPool* light = pool();
    if (!light)
        return;
    light->frameHash().put(drawhash::ofRect(dest));
    light->frameHash().put(drawhash::ofRect(src));
    if (light->getFrameHash().changed()) {
        computeLightMap();
        const std::lock_guard guard(light->getLock());
        m_frontPixels = m_backPixels;
        m_frontSize = m_size;
        m_pixelsReady.store(true, std::memory_order_release);
    }
    const uint16_t tileSize = m_tileSize;
    g_atlas.addAction([weak = std::weak_ptr<LuaObject>(weak_from_this()), this, dest, src, tileSize] {
        if (const auto self = weak.lock())
            drawOnMainThread(dest, src, tileSize);
    });
}

void LightView::drawOnMainThread(const Rect& dest, const Rect& src, uint16_t tileSize)
{
    if (m_pixelsReady.load(std::memory_order_acquire)) {
        const std::lock_guard guard(pool()->getLock());
        if (m_frontSize.isValid() && m_frontPixels.size() == static_cast<size_t>(m_frontSize.width()) * static_cast<size_t>(m_frontSize.height()) * 4) {
            if (!m_texture) {
                m_texture = std::make_shared<Texture>(m_frontSize);
                m_texture->setSmooth(true);
            } else if (m_texture->getSize() != m_frontSize) {
                m_texture->setupSize(m_frontSize);
            }
            m_texture->updatePixels(m_frontPixels.data());
        }
        m_pixelsReady.store(false, std::memory_order_release);
    }
    if (!m_texture || tileSize == 0)
        return;
    if (dest != m_lastDest || src != m_lastSrc) {
        m_lastDest = dest;
        m_lastSrc = src;
        const int left = src.left() / tileSize;
        const int top = src.top() / tileSize;
        m_coords.clear();
        m_coords.addRect(dest, Rect::fromEdges(left, top, left + src.width() / tileSize - 1, top + src.height() / tileSize - 1));
    }
    g_painter->setCompositionMode(Painter::CompositionMode_Multiply);
    g_painter->setColor(Color::white);
    g_painter->setTexture(m_texture.get());
    g_painter->drawCoords(m_coords, GL_TRIANGLES);
    g_painter->setCompositionMode(Painter::CompositionMode_Normal);
}
