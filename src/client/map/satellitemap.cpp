#include "satellitemap.h"

#include <cmath>

#include <client/base/gameconfig.h>
#include <client/map/initorder.h>
#include <framework/core/eventdispatcher.h>
#include <framework/core/resourcemanager.h>
#include <framework/core/threadpool.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/stdext/logger.h>
#include "mapscreengeometry.h"
#include "satellitechunkdecoder.h"

SatelliteMap g_satelliteMap BRISQUEL_INIT_ORDER(InitOrder::SatelliteMap);

namespace
{
    constexpr int ChunkPixels = 512;
    constexpr int HighestSatelliteFloor = 7;

    int indexKey(int floor, int lod) { return floor * 100 + lod; }
}

int SatelliteMap::loadDirectory(const std::string& directory)
{
    clear();
    return loadFloors(directory, 0, 15);
}

void SatelliteMap::clear()
{
    m_satelliteChunks.clear();
    m_satelliteIndex.clear();
    m_minimapChunks.clear();
    m_minimapIndex.clear();
    m_files.clear();
    m_directory.clear();
    ++m_generation;
}

void SatelliteMap::scan(const std::string& directory)
{
    if (directory == m_directory)
        return;
    m_files.clear();
    m_directory = directory;
    for (const std::string& name : g_resources.listDirectoryFiles(directory)) {
        if (auto file = SatelliteChunkFile::fromName(directory, name))
            m_files.push_back(std::move(*file));
    }
    g_logger.debug("SatelliteMap: scanned {} chunk files from '{}'", m_files.size(), directory);
}

int SatelliteMap::loadFloors(const std::string& directory, int lowestFloor, int highestFloor)
{
    if (directory != m_directory) {
        m_satelliteChunks.clear();
        m_satelliteIndex.clear();
        m_minimapChunks.clear();
        m_minimapIndex.clear();
        ++m_generation;
    }
    scan(directory);
    int added = 0;
    for (const SatelliteChunkFile& file : m_files) {
        if (file.key.z < lowestFloor || file.key.z > highestFloor)
            continue;
        ChunkTable& chunks = file.satellite ? m_satelliteChunks : m_minimapChunks;
        if (!chunks.try_emplace(file.key, Chunk{ file.path, nullptr, false, false }).second)
            continue;
        (file.satellite ? m_satelliteIndex : m_minimapIndex)[indexKey(file.key.z, file.key.lod)].push_back(file.key);
        ++added;
    }
    if (added > 0)
        g_logger.debug("SatelliteMap: indexed {} chunks (floors {}-{}) from '{}'", added, lowestFloor, highestFloor, directory);
    return added;
}

bool SatelliteMap::hasChunks(const ChunkIndex& index, int floor)
{
    for (const int lod : { 16, 32, 64 }) {
        const auto it = index.find(indexKey(floor, lod));
        if (it != index.end() && !it->second.empty())
            return true;
    }
    return false;
}

bool SatelliteMap::hasChunksForView(int floor) const
{
    if (floor > HighestSatelliteFloor)
        return false;
    for (int f = floor; f <= HighestSatelliteFloor; ++f)
        if (hasChunksForFloor(f))
            return true;
    return false;
}

int SatelliteMap::lodForScale(float scale)
{
    const float tilesPerPixel = 1.0f / scale;
    if (tilesPerPixel <= 0.5f)
        return 16;
    return tilesPerPixel <= 1.0f ? 32 : 64;
}

ImagePtr SatelliteMap::loadChunkImage(const std::string& path)
{
    std::string bytes;
    try {
        bytes = g_resources.readFileContents(path);
    } catch (const std::exception& e) {
        g_logger.warning("SatelliteMap: cannot read '{}': {}", path, e.what());
        return nullptr;
    }
    const std::string picture = SatelliteChunkDecoder::decompress(bytes);
    if (picture.empty())
        return nullptr;
    ImagePtr image = SatelliteChunkDecoder::decodeBmp(picture);
    if (!image)
        return nullptr;
    if (image->getWidth() != ChunkPixels || image->getHeight() != ChunkPixels) {
        g_logger.error("SatelliteMap: chunk '{}' has unexpected size {}x{} (expected 512x512), skipping", path, image->getWidth(), image->getHeight());
        return nullptr;
    }
    return image;
}

void SatelliteMap::requestChunk(Chunk& chunk, const SatelliteChunkKey& key, bool satellite, const char* failure)
{
    chunk.loading = true;
    const auto finish = [this, key, satellite, failure, generation = m_generation](const ImagePtr& image) {
        if (generation != m_generation)
            return;
        ChunkTable& chunks = satellite ? m_satelliteChunks : m_minimapChunks;
        const auto it = chunks.find(key);
        if (it == chunks.end())
            return;
        it->second.loading = false;
        if (image) {
            it->second.texture = std::make_shared<Texture>(image, false, false);
        } else {
            it->second.failed = true;
            g_logger.warning(fmt::runtime(failure), it->second.path);
        }
    };
    if (!g_threadPool) {
        finish(loadChunkImage(chunk.path));
        return;
    }
    g_threadPool->detach([path = chunk.path, finish] {
        ImagePtr image = loadChunkImage(path);
        g_dispatcher.addEvent([finish, image = std::move(image)] { finish(image); });
    });
}

void SatelliteMap::drawBackground(const Rect& screenRect, const Position& center, const Color& color) const
{
    Color background = center.z == g_gameConfig.getMapSeaFloor() ? Color(39, 76, 165) : Color(0, 0, 0);
    background.setAlpha(background.a() * color.a());
    g_atlas.addFilledRect(screenRect, background);
}

void SatelliteMap::drawFloor(ChunkTable& chunks, const ChunkIndex& index, const Rect& screenRect, const Position& center, float scale, int floor, const char* failure)
{
    const int chosen = lodForScale(scale);
    const int fallback = fallbackLod(chosen);
    const int cx = (screenRect.left() + screenRect.right()) / 2;
    const int cy = (screenRect.top() + screenRect.bottom()) / 2;
    const int levels[] = { fallback, chosen };
    for (size_t level = 0; level < (chosen == fallback ? 1u : 2u); ++level) {
        const int lod = levels[level];
        const auto list = index.find(indexKey(floor, lod));
        if (list == index.end())
            continue;
        const double held = mapscreengeometry::heldScale(scale);
        const double size = std::ceil(lod * 0.03125 * ChunkPixels * held) - 1;
        for (const SatelliteChunkKey& key : list->second) {
            // A chunk named far off the map is passed over before its place
            // becomes an int; one that meets the screen lies within reach of it.
            const double left = std::floor((key.x * 32.0 - center.x) * held + cx);
            const double top = std::floor((key.y * 32.0 - center.y) * held + cy);
            if (left > screenRect.right() || top > screenRect.bottom() || left + size < screenRect.left() || top + size < screenRect.top())
                continue;
            const int x = mapscreengeometry::held(left);
            const int y = mapscreengeometry::held(top);
            const int side = mapscreengeometry::held(size);
            const Rect dest = Rect::fromEdges(x, y, x + side, y + side);
            if (!dest.intersects(screenRect))
                continue;
            Chunk& chunk = chunks.find(key)->second;
            if (!chunk.texture && !chunk.failed && !chunk.loading)
                requestChunk(chunk, key, &chunks == &m_satelliteChunks, failure);
            if (chunk.texture)
                g_atlas.addTexturedRect(dest, chunk.texture, Rect(0, 0, ChunkPixels, ChunkPixels), Color::white);
        }
    }
}

void SatelliteMap::draw(const Rect& screenRect, const Position& center, float scale, const Color& color, float floorSeparatorOpacity)
{
    if (!screenRect.isValid() || m_satelliteChunks.empty())
        return;
    const Rect oldClip = g_atlas.getClipRect();
    g_atlas.setClipRect(screenRect);
    drawBackground(screenRect, center, color);
    if (center.z <= HighestSatelliteFloor) {
        for (int floor = HighestSatelliteFloor; floor >= center.z; --floor) {
            const bool below = floor != center.z;
            if (below && floorSeparatorOpacity <= 0.0f)
                continue;
            if (below && floorSeparatorOpacity < 1.0f)
                g_atlas.setOpacity(floorSeparatorOpacity);
            drawFloor(m_satelliteChunks, m_satelliteIndex, screenRect, center, scale, floor, "SatelliteMap: failed to load chunk '{}'");
            if (below && floorSeparatorOpacity < 1.0f)
                g_atlas.resetOpacity();
        }
    }
    g_atlas.setClipRect(oldClip);
}

void SatelliteMap::drawMinimap(const Rect& screenRect, const Position& center, float scale, const Color& color)
{
    if (!screenRect.isValid() || m_minimapChunks.empty())
        return;
    const Rect oldClip = g_atlas.getClipRect();
    g_atlas.setClipRect(screenRect);
    drawBackground(screenRect, center, color);
    drawFloor(m_minimapChunks, m_minimapIndex, screenRect, center, scale, center.z, "SatelliteMap: failed to load minimap chunk '{}'");
    g_atlas.setClipRect(oldClip);
}
