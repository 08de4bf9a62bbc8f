#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include <client/base/position.h>
#include <framework/core/color.h>
#include <framework/core/filestream.h>
#include <framework/core/point.h>
#include <framework/core/rect.h>
#include <framework/core/spinlock.h>
#include "minimapblock.h"
#include "minimapinterface.h"

// The overview map (g_minimap): what the player has seen, per floor, in
// blocks of 64 × 64 records created on demand. Changed on the logic thread;
// path searches on workers read it through getTileWithBlock. Records are
// written under the lock, so a worker never reads one half written.
class Minimap : public MinimapInterface
{
public:
    // Sizes the floor tables to the setup's highest floor.
    void init();
    void terminate() { clean(); }
    void clean();

    // Blocks the minimap holds at most (a 2048 × 2048 world on 16 floors): a
    // file or a server that names more is not followed past it, for a block
    // comes from a few bytes of a file or a message.
    static constexpr size_t MaxBlocks = 16384;
    // A block keeps its texture while it was drawn within this time: the
    // blocks shown, not every block ever shown, hold one.
    static constexpr int64_t PictureKeepMillis = 1000;

    // Stores a record for the position (its block is created when missing,
    // and while there is room for it) and marks the block seen.
    void updateTile(const Position& pos, const MinimapTile& tile);
    // The record of a map tile; none stands for a position without a tile.
    void updateTile(const Position& position, const TilePtr& tile) override;
    uint8_t getColor(const Position& position) override;

    // The empty record where nothing is known; never creates a block.
    MinimapTile getTile(const Position& pos);
    // The block is kept alive by the caller while it uses the record.
    std::pair<MinimapBlockPtr, MinimapTile> getTileWithBlock(const Position& pos);
    bool hasBlock(const Position& pos) const;
    // Null when the block is missing and MaxBlocks are held.
    MinimapBlock* getBlock(const Position& pos);
    size_t getBlockCount() const { return m_blockCount; }
    // The blocks that hold a texture now.
    size_t getPictureCount() const { return m_pictured.size(); }
    // The bytes the blocks hold for their records.
    size_t getRecordBytes() const;

    void draw(const Rect& screenRect, const Position& mapCenter, float scale, const Color& color);
    static Rect calcMapRect(const Rect& screenRect, const Position& mapCenter, float scale);
    static Point getTilePoint(const Position& pos, const Rect& screenRect, const Position& mapCenter, float scale);
    static Position getTilePosition(const Point& point, const Rect& screenRect, const Position& mapCenter, float scale);
    static Rect getTileRect(const Position& pos, const Rect& screenRect, const Position& mapCenter, float scale);

    // Fills records not seen on the live map from an image; false when the
    // image cannot be loaded. A factor that is no number, or 0.01 or less, is 1.
    bool loadImage(const std::string& fileName, const Position& topLeft, float colorFactor);
    void saveImage(const std::string&, const Rect&) {}

    // Minimap files: blocks seen are written; reading merges the file's blocks.
    void saveQvmm(const std::string& fileName);
    bool loadQvmm(const std::string& fileName);
    // Reads from a stream already in memory; throws on a damaged header or a
    // read past the end. Stops quietly at a record that does not inflate.
    void readQvmm(FileStream& stream);
    void writeQvmm(FileStream& stream);
    // The bytes saveQvmm would write.
    std::string qvmmBytes();

    static uint32_t blockKey(const Position& pos) { return static_cast<uint32_t>((pos.y / MinimapBlock::Size) * 1024 + pos.x / MinimapBlock::Size); }

private:
    using FloorTable = absl::flat_hash_map<uint32_t, MinimapBlockPtr>;

    // Null when the floor is unknown or the block missing.
    MinimapBlockPtr findBlock(const Position& pos) const;
    // Null when the block is missing and MaxBlocks are held (logged once).
    MinimapBlock* getBlockLocked(const Position& pos);
    static bool inGrid(const Position& pos) { return pos.x >= 0 && pos.x <= 65535 && pos.y >= 0 && pos.y <= 65535; }
    MinimapBlock* keepLastBlock(const Position& pos, uint32_t key, MinimapBlock* block)
    {
        m_lastBlock = block;
        m_lastKey = key;
        m_lastZ = pos.z;
        return block;
    }

    // Textures of the blocks not drawn within PictureKeepMillis go, a look
    // at most every tenth of that.
    void dropUndrawnPictures(int64_t now);

    std::vector<FloorTable> m_floors;
    // The blocks that hold a texture, and when they were last looked over.
    std::vector<MinimapBlockPtr> m_pictured;
    int64_t m_picturesLookedAt = 0;
    // The block the last record went to, under the lock: the map tells its
    // tiles row by row, many to a block. Only clean drops blocks.
    MinimapBlock* m_lastBlock = nullptr;
    uint32_t m_lastKey = 0;
    uint8_t m_lastZ = 0;
    size_t m_blockCount = 0;
    bool m_toldFull = false;
    alignas(64) SpinLock m_lock;
    char m_lockPadding[64 - sizeof(SpinLock)]{};
};

extern Minimap g_minimap;
