// The manager's life and what any thread asks of it. `init` and `terminate`
// run on the main thread while no other thread draws (before the logic
// thread starts, after it is joined); the pools' switches, repaint requests
// and frame counts are atomics, so a preparing thread, the main thread or a
// script asks them without a lock. The recording side is in
// drawpoolmanagerrecording.cpp, the window's frame in drawpoolmanagerdrawing.cpp.

#include "drawpoolmanager.h"

#include <framework/core/configmanager.h>
#include <framework/graphics/initorder.h>

#include "graphics.h"
#include "painter.h"
#include "textureatlas.h"

DrawPoolManager g_atlas BRISQUEL_INIT_ORDER(InitOrder::DrawPools);

namespace
{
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
