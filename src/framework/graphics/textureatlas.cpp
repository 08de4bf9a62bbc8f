#include "textureatlas.h"

#include <algorithm>
#include <atomic>

#include "opengl.h"

#include <fmt/format.h>

#include <framework/core/configmanager.h>

#include "graphics.h"
#include "glname.h"
#include "painter.h"

namespace
{
    // Shared by every atlas, so that a placement's serial names it alone.
    std::atomic<uint32_t> s_placements{ 0 };

    uint32_t nextSerial()
    {
        uint32_t serial = 0;
        while (serial == 0)
            serial = (s_placements.fetch_add(1, std::memory_order_relaxed) + 1) & TextureRegion::SerialMask;
        return serial;
    }
}

bool TextureAtlas::FreeRect::operator<(const FreeRect& other) const
{
    if (layer != other.layer)
        return layer < other.layer;
    if (area() != other.area())
        return area() < other.area();
    if (y != other.y)
        return y < other.y;
    if (x != other.x)
        return x < other.x;
    // Equal corners, areas and layers with other shapes stay distinct.
    return width < other.width;
}

TextureAtlas::TextureAtlas(uint32_t type, int size, bool createLinearLayer, int maxSize) : m_type(type)
{
    const int cap = maxSize > 0 ? maxSize : static_cast<int>(g_configs.getMaxAtlasSize());
    m_width = m_height = std::max(0, std::min(size, cap));
    createLayer(0);
    if (createLinearLayer)
        createLayer(1);
}

TextureAtlas::~TextureAtlas() = default;

bool TextureAtlas::createLayer(int group)
{
    FilterGroup& g = m_groups[group];
    if (g.layers.size() >= MaxLayersPerGroup || m_width <= 0 || m_height <= 0)
        return false;
    // The layer's frame buffer is made at its first flush: an unused layer
    // costs no video memory, and without a device the atlas still keeps its
    // books (placing, reuse, statistics).
    Layer layer;
    const int index = static_cast<int>(g.layers.size());
    g.layers.push_back(std::move(layer));
    insertFree(g, FreeRect{ 0, 0, m_width, m_height, index });
    return true;
}

void TextureAtlas::insertFree(FilterGroup& group, const FreeRect& rect)
{
    group.freeRects.insert(rect);
    group.freeRectsByArea[rect.area()].insert(rect);
}

void TextureAtlas::eraseFree(FilterGroup& group, const FreeRect& rect)
{
    group.freeRects.erase(rect);
    const auto it = group.freeRectsByArea.find(rect.area());
    if (it == group.freeRectsByArea.end())
        return;
    it->second.erase(rect);
    if (it->second.empty())
        group.freeRectsByArea.erase(it);
}

bool TextureAtlas::canAdd(const Texture& texture) const
{
    const int border = texture.isSmooth() ? SmoothBorder : 0;
    const int64_t w = static_cast<int64_t>(texture.getWidth()) + border;
    const int64_t h = static_cast<int64_t>(texture.getHeight()) + border;
    if (w <= 0 || h <= 0 || w > m_width || h > m_height || w < 8 || h < 8)
        return false;
    return w * h <= static_cast<int64_t>(static_cast<double>(m_width) * m_height * 0.35);
}

Texture* TextureAtlas::layerTexture(const Layer& layer) const { return layer.frameBuffer ? layer.frameBuffer->getTexture().get() : nullptr; }

const TextureRegion* TextureAtlas::findRegion(const Texture& texture) const
{
    const TextureRegion* region = texture.getAtlasRegion(m_type);
    // A region handed on to another texture after this one left it is not this one's.
    if (!region || texture.getId() == 0 || region->textureId() != texture.getId())
        return nullptr;
    return region;
}

AtlasPlacement TextureAtlas::placementOf(const Texture& texture) const
{
    const TextureRegion* region = texture.getAtlasRegion(m_type);
    if (!region)
        return {};
    // One load: owner, serial and ready flag from the same instant.
    const uint64_t owner = region->owner.load(std::memory_order_acquire);
    const uint32_t id = texture.getId();
    if (id == 0 || TextureRegion::textureIdOf(owner) != id || !TextureRegion::readyOf(owner))
        return {};
    Texture* layer = region->atlasTexture.load(std::memory_order_relaxed);
    if (!layer)
        return {};
    return { TextureRegion::serialOf(owner), layer, Point(region->x, region->y), Size(region->width, region->height) };
}

bool TextureAtlas::reuseInactive(const TexturePtr& texture, int group)
{
    FilterGroup& g = m_groups[group];
    const auto it = g.inactive.find(sizeKey(texture->getWidth(), texture->getHeight()));
    if (it == g.inactive.end() || it->second.empty())
        return false;
    std::unique_ptr<TextureRegion> region = std::move(it->second.back());
    it->second.pop_back();
    if (it->second.empty())
        g.inactive.erase(it);
    region->matrixId.store(texture->getMatrixId(), std::memory_order_relaxed);
    region->owner.store(TextureRegion::pack(texture->getId(), nextSerial(), false), std::memory_order_release);
    TextureRegion* placed = region.get();
    texture->setAtlasRegion(m_type, placed);
    g.layers[region->layer].pending.push_back(placed);
    m_cachedRegions[texture->getId()] = std::move(region);
    return true;
}

void TextureAtlas::addTexture(const TexturePtr& texture)
{
    if (!texture || !canAdd(*texture) || m_cachedRegions.contains(texture->getId()))
        return;
    const int group = texture->isSmooth() ? 1 : 0;
    if (reuseInactive(texture, group))
        return;

    const int border = group == 1 ? SmoothBorder : 0;
    const int w = texture->getWidth() + border, h = texture->getHeight() + border;
    FilterGroup& g = m_groups[group];
    const FreeRect* found = nullptr;
    for (auto it = g.freeRectsByArea.lower_bound(static_cast<int64_t>(w) * h); it != g.freeRectsByArea.end() && !found; ++it) {
        for (const FreeRect& rect : it->second) {
            if (rect.width >= w && rect.height >= h) {
                found = &rect;
                break;
            }
        }
    }
    if (!found) {
        // Past the layer cap the texture stays out and is drawn from its own texture.
        if (!createLayer(group))
            return;
        addTexture(texture);
        return;
    }

    const FreeRect r = *found;
    eraseFree(g, r);
    const FreeRect pieces[] = { { r.x + w, r.y, r.width - w, h, r.layer },
                                { r.x, r.y + h, w, r.height - h, r.layer },
                                { r.x + w, r.y + h, r.width - w, r.height - h, r.layer } };
    for (const FreeRect& piece : pieces) {
        if (piece.width > 0 && piece.height > 0)
            insertFree(g, piece);
    }

    auto region = std::make_unique<TextureRegion>();
    region->owner.store(TextureRegion::pack(texture->getId(), nextSerial(), false), std::memory_order_relaxed);
    region->x = static_cast<uint16_t>(r.x + border / 2);
    region->y = static_cast<uint16_t>(r.y + border / 2);
    region->layer = static_cast<uint8_t>(r.layer);
    region->filterGroup = static_cast<uint8_t>(group);
    region->width = static_cast<uint16_t>(texture->getWidth());
    region->height = static_cast<uint16_t>(texture->getHeight());
    region->matrixId.store(texture->getMatrixId(), std::memory_order_relaxed);
    Layer& layer = g.layers[static_cast<size_t>(r.layer)];
    TextureRegion* placed = region.get();
    texture->setAtlasRegion(m_type, placed);
    layer.pending.push_back(placed);
    m_cachedRegions[texture->getId()] = std::move(region);
}

void TextureAtlas::removeTexture(uint32_t textureId, bool smooth)
{
    (void)smooth;
    const auto it = m_cachedRegions.find(textureId);
    if (it == m_cachedRegions.end())
        return;
    std::unique_ptr<TextureRegion> region = std::move(it->second);
    m_cachedRegions.erase(it);
    // No owner and not ready in one store: no reader sees the old owner with a later ready flag.
    region->owner.store(TextureRegion::pack(0, region->serial(), false), std::memory_order_release);
    // The region goes back to the layers it lives in, whatever the texture's
    // smoothing is now: its place belongs to that group.
    FilterGroup& g = m_groups[region->filterGroup];
    auto& pending = g.layers[region->layer].pending;
    pending.erase(std::remove(pending.begin(), pending.end(), region.get()), pending.end());
    g.inactive[sizeKey(region->width, region->height)].push_back(std::move(region));
}

void TextureAtlas::flushLayer(Layer& layer, int group)
{
    // Without a device nothing can be copied: the regions stay pending.
    if (!g_painter || !g_graphics.isAlive() || !GlName::onMainThread())
        return;
    if (!layer.frameBuffer) {
        layer.frameBuffer = std::make_shared<FrameBuffer>();
        layer.frameBuffer->setAutoResetState(true);
        layer.frameBuffer->setAutoClear(false);
        layer.frameBuffer->setSmooth(group == 1);
        layer.frameBuffer->resize(Size(m_width, m_height));
    }
    Texture* const target = layerTexture(layer);
    if (!target)
        return;
    ++m_contentVersion;
    layer.frameBuffer->bind();
    // Making a texture binds it behind the painter's back: forget its binding.
    g_painter->setTexture(nullptr);
    glDisable(GL_BLEND);
    const int b = group == 1 ? 2 : 0;
    CoordsBuffer coords;
    const auto drawQuad = [&coords](const TextureRegion& region, float x1, float y1, float x2, float y2, float s1, float t1, float s2, float t2) {
        coords.clear();
        coords.addRect(RectF::fromEdges(x1, y1, x2, y2), RectF::fromEdges(s1, t1, s2, t2));
        g_painter->setTexture(region.textureId(), region.matrixId.load(std::memory_order_relaxed));
        g_painter->drawCoords(coords, GL_TRIANGLES);
    };
    for (TextureRegion* region : layer.pending) {
        const int x = region->x, y = region->y, w = region->width, h = region->height;
        g_painter->clearRect(Rect(x - b, y - b, w + 2 * b, h + 2 * b));
        const auto fx = static_cast<float>(x), fy = static_cast<float>(y), fw = static_cast<float>(w), fh = static_cast<float>(h);
        if (group == 1)
            drawQuad(*region, fx - 2, fy - 2, fx + fw + 2, fy + fh + 2, -2, -2, fw + 2, fh + 2);
        if (w >= 1 && h >= 1)
            drawQuad(*region, fx, fy, fx + fw, fy + fh, 0, 0, fw, fh);
        // Published with the flag: a pool that sees it ready sees the layer texture too.
        region->atlasTexture.store(target, std::memory_order_relaxed);
        const uint64_t owner = region->owner.load(std::memory_order_relaxed);
        region->owner.store(owner | TextureRegion::ReadyBit, std::memory_order_release);
    }
    glEnable(GL_BLEND);
    layer.pending.clear();
    layer.frameBuffer->release();
}

void TextureAtlas::flush()
{
    for (int group = 0; group < 2; ++group) {
        for (Layer& layer : m_groups[group].layers) {
            if (!layer.pending.empty())
                flushLayer(layer, group);
        }
    }
}

std::vector<TextureAtlas::FreeRect> TextureAtlas::getFreeRects(int group) const
{
    return { m_groups[group].freeRects.begin(), m_groups[group].freeRects.end() };
}

std::string TextureAtlas::getStats() const
{
    std::string text = fmt::format("size={}x{} cached={}", m_width, m_height, m_cachedRegions.size());
    static constexpr const char* names[] = { "nearest", "linear" };
    for (int group = 0; group < 2; ++group) {
        const FilterGroup& g = m_groups[group];
        size_t pending = 0;
        for (const Layer& layer : g.layers)
            pending += layer.pending.size();
        fmt::format_to(std::back_inserter(text), " | {}:layers={} textures={} free={} inactive={}", names[group], g.layers.size(), pending, g.freeRects.size(), g.inactive.size());
    }
    return text;
}
