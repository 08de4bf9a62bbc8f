#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <framework/graphics/texture.h>
#include "minimaptile.h"

// 64 × 64 minimap records of one floor, drawn as one texture that is rebuilt
// only when a colour in it changed.
//
// The records are kept as a palette of the distinct ones and, per tile, its
// index in the palette in as few bits as they need: explored land has a few
// kinds of tile to a block, a block seen in passing mostly empty records, so
// a whole world of blocks fits in a fraction of three bytes a tile. A block
// of more than 128 distinct records keeps them as they are, and so does one
// read whole that asks not to be packed.
class MinimapBlock
{
public:
    static constexpr int Size = 64;
    static constexpr int TileCount = Size * Size;
    // The records in the order of a minimap file: flags, colour, speed of each tile, row by row.
    static constexpr size_t RecordBytes = TileCount * sizeof(MinimapTile);

    // Coordinates are map coordinates; only their place inside the block counts.
    MinimapTile getTile(int x, int y) const { return recordAt(index(x, y)); }
    // Stores a record; a new colour marks the texture out of date.
    void updateTile(int x, int y, const MinimapTile& tile);
    // All records at once, from and to RecordBytes bytes; kept as they are
    // unless `pack`.
    void readRecords(const uint8_t* bytes, bool pack = true);
    void writeRecords(uint8_t* bytes) const;

    // Rebuilds the texture when a colour changed since the last build. The
    // picture goes to the texture, which lets go of it once uploaded.
    void update();
    const TexturePtr& getTexture() const { return m_texture; }
    // The texture let go of; the next update builds it again.
    void dropPicture()
    {
        m_texture.reset();
        m_mustUpdate = true;
    }

    bool mustUpdate() const { return m_mustUpdate; }
    void justSaw() { m_wasSeen = true; }
    bool wasSeen() const { return m_wasSeen; }
    void markDirty() { m_mustUpdate = true; }

    // When the block was last drawn (the minimap's clock), and whether the
    // minimap lists it among those holding a texture.
    int64_t getDrawnAt() const { return m_drawnAt; }
    void setDrawnAt(int64_t millis) { m_drawnAt = millis; }
    bool isListedPictured() const { return m_listedPictured; }
    void setListedPictured(bool listed) { m_listedPictured = listed; }

    // The bytes the block holds for its records, itself included.
    size_t heldBytes() const { return sizeof(*this) + m_palette.capacity() * sizeof(MinimapTile) + m_cells.capacity(); }
    // Bits of a tile's palette index; 24 when the records are kept as they are.
    int bitsPerTile() const { return m_raw ? 24 : m_bits; }

    // The palette colour of an index as RGBA: 255 opaque black, 0 and 216 to
    // 254 transparent.
    static uint32_t colorOf(uint8_t index);

private:
    static int index(int x, int y) { return (y % Size) * Size + (x % Size); }

    MinimapTile recordAt(int i) const;
    uint32_t cellAt(int i) const;
    void setCell(int i, uint32_t value);
    // The palette index of a record, added when missing; false when the
    // records went over to being kept as they are instead.
    bool paletteIndex(const MinimapTile& tile, uint32_t& found);
    // Drops palette entries no tile uses; widens the indices when that leaves
    // the palette more than three quarters full.
    void makeRoomInPalette();
    void setBits(int bits, const std::array<uint8_t, TileCount>& indices);
    void keepRecordsAsTheyAre();
    void keepRecordsAsRead(const uint8_t* bytes);

    std::vector<MinimapTile> m_palette{ MinimapTile{} };
    // The tiles' palette indices, m_bits each, or the records as they are.
    std::vector<uint8_t> m_cells;
    TexturePtr m_texture;
    int64_t m_drawnAt = 0;
    uint8_t m_bits = 0;
    // The last palette index found: the map tells tiles row by row, and neighbours alike.
    uint8_t m_lastIndex = 0;
    bool m_raw = false;
    bool m_mustUpdate = true;
    bool m_wasSeen = false;
    bool m_listedPictured = false;
};

using MinimapBlockPtr = std::shared_ptr<MinimapBlock>;
