#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include <client/base/position.h>
#include <framework/core/color.h>
#include <framework/core/rect.h>
#include <framework/graphics/texture.h>
#include "satellitechunkfile.h"

// Pre-rendered pictures of the world (g_satelliteMap), read from a directory
// of chunk files. Used on the logic thread only; a chunk is read and decoded
// on the worker pool the first time it is drawn and shows from the next
// frame on, while the coarser level fills its place.
class SatelliteMap
{
public:
    int loadDirectory(const std::string& directory);
    int loadFloors(const std::string& directory, int lowestFloor, int highestFloor);
    void clear();

    bool hasChunksForFloor(int floor) const { return hasChunks(m_satelliteIndex, floor); }
    bool hasChunksForView(int floor) const;
    bool hasMinimapChunksForFloor(int floor) const { return hasChunks(m_minimapIndex, floor); }

    void draw(const Rect& screenRect, const Position& center, float scale, const Color& color, float floorSeparatorOpacity);
    void drawMinimap(const Rect& screenRect, const Position& center, float scale, const Color& color);

    // The level of detail drawn at a scale and the coarser one under it.
    static int lodForScale(float scale);
    static int fallbackLod(int lod) { return lod == 16 ? 32 : 64; }

    // Reads, decompresses and decodes a chunk file; null (with the reason
    // logged) when it gives no 512 × 512 picture.
    static ImagePtr loadChunkImage(const std::string& path);

private:
    struct Chunk
    {
        std::string path;
        TexturePtr texture;
        bool failed = false;
        bool loading = false;
    };
    using ChunkTable = absl::flat_hash_map<SatelliteChunkKey, Chunk>;
    using ChunkIndex = absl::flat_hash_map<int, std::vector<SatelliteChunkKey>>;

    void scan(const std::string& directory);
    static bool hasChunks(const ChunkIndex& index, int floor);
    void drawBackground(const Rect& screenRect, const Position& center, const Color& color) const;
    void drawFloor(ChunkTable& chunks, const ChunkIndex& index, const Rect& screenRect, const Position& center, float scale, int floor, const char* failure);
    void requestChunk(Chunk& chunk, const SatelliteChunkKey& key, bool satellite, const char* failure);

    ChunkTable m_satelliteChunks;
    ChunkIndex m_satelliteIndex;
    ChunkTable m_minimapChunks;
    ChunkIndex m_minimapIndex;
    std::vector<SatelliteChunkFile> m_files;
    std::string m_directory;
    // Tells results of loads started before a clear from current ones.
    uint64_t m_generation = 0;
};

extern SatelliteMap g_satelliteMap;
