#include "minimapblock.h"

#include <array>
#include <cstring>

#include <framework/graphics/image.h>

namespace
{
    constexpr uint32_t capacityOf(int bits) { return 1u << bits; }
    // Past this many kinds of record a block keeps them as they are: seven
    // bits a tile and the palette would be over a third of the records.
    constexpr size_t RawPast = 128;

    // The narrowest index that holds `entries` palette entries, with room for
    // a third more when `withRoom`; -1 when none does (more than 256).
    int bitsFor(size_t entries, bool withRoom)
    {
        for (int bits = 0; bits <= 8; ++bits) {
            const size_t capacity = capacityOf(bits);
            if (entries <= (withRoom && bits < 8 ? capacity * 3 / 4 : capacity))
                return bits;
        }
        return -1;
    }

    // Bytes of TileCount indices of the width; one more, so that an index
    // that crosses into the next byte is read two bytes at a time.
    size_t cellBytes(int bits) { return bits == 0 ? 0 : static_cast<size_t>(MinimapBlock::TileCount) * bits / 8 + 1; }

    uint32_t keyOf(const uint8_t* record) { return record[0] | static_cast<uint32_t>(record[1]) << 8 | static_cast<uint32_t>(record[2]) << 16; }
}

MinimapTile MinimapBlock::recordAt(int i) const
{
    if (m_raw) {
        const uint8_t* record = m_cells.data() + static_cast<size_t>(i) * sizeof(MinimapTile);
        return { record[0], record[1], record[2] };
    }
    return m_palette[cellAt(i)];
}

uint32_t MinimapBlock::cellAt(int i) const
{
    if (m_bits == 0)
        return 0;
    const uint32_t bit = static_cast<uint32_t>(i) * m_bits;
    const uint32_t pair = m_cells[bit >> 3] | static_cast<uint32_t>(m_cells[(bit >> 3) + 1]) << 8;
    return (pair >> (bit & 7)) & (capacityOf(m_bits) - 1);
}

void MinimapBlock::setCell(int i, uint32_t value)
{
    const uint32_t bit = static_cast<uint32_t>(i) * m_bits;
    const uint32_t mask = (capacityOf(m_bits) - 1) << (bit & 7);
    uint8_t* cells = m_cells.data() + (bit >> 3);
    const uint32_t pair = (cells[0] | static_cast<uint32_t>(cells[1]) << 8) & ~mask;
    const uint32_t stored = pair | (value << (bit & 7));
    cells[0] = static_cast<uint8_t>(stored);
    cells[1] = static_cast<uint8_t>(stored >> 8);
}

void MinimapBlock::updateTile(int x, int y, const MinimapTile& tile)
{
    const int i = index(x, y);
    const MinimapTile stored = recordAt(i);
    if (stored.color != tile.color)
        m_mustUpdate = true;
    if (stored == tile)
        return;
    uint32_t slot = 0;
    if (!m_raw && paletteIndex(tile, slot)) {
        setCell(i, slot);
        return;
    }
    uint8_t* record = m_cells.data() + static_cast<size_t>(i) * sizeof(MinimapTile);
    record[0] = tile.flags;
    record[1] = tile.color;
    record[2] = tile.speed;
}

bool MinimapBlock::paletteIndex(const MinimapTile& tile, uint32_t& found)
{
    if (m_lastIndex < m_palette.size() && m_palette[m_lastIndex] == tile) {
        found = m_lastIndex;
        return true;
    }
    for (size_t k = 0; k < m_palette.size(); ++k)
        if (m_palette[k] == tile) {
            m_lastIndex = static_cast<uint8_t>(k);
            found = m_lastIndex;
            return true;
        }
    if (m_palette.size() >= capacityOf(m_bits))
        makeRoomInPalette();
    if (m_raw)
        return false;
    m_palette.push_back(tile);
    m_lastIndex = static_cast<uint8_t>(m_palette.size() - 1);
    found = m_lastIndex;
    return true;
}

void MinimapBlock::makeRoomInPalette()
{
    // Records changed since the palette was made leave entries no tile uses.
    constexpr uint16_t Unused = 0xFFFF;
    std::vector<uint16_t> renumbered(m_palette.size(), Unused);
    std::array<uint8_t, TileCount> indices;
    std::vector<MinimapTile> kept;
    for (int i = 0; i < TileCount; ++i) {
        uint16_t& number = renumbered[cellAt(i)];
        if (number == Unused) {
            number = static_cast<uint16_t>(kept.size());
            kept.push_back(m_palette[cellAt(i)]);
        }
        indices[i] = static_cast<uint8_t>(number);
    }
    // The one about to be added counts too.
    const int bits = kept.size() + 1 > RawPast ? -1 : bitsFor(kept.size() + 1, true);
    m_palette = std::move(kept);
    if (bits < 0) {
        setBits(8, indices);
        keepRecordsAsTheyAre();
        return;
    }
    setBits(bits, indices);
}

void MinimapBlock::setBits(int bits, const std::array<uint8_t, TileCount>& indices)
{
    m_bits = static_cast<uint8_t>(bits);
    std::vector<uint8_t> cells(cellBytes(bits));
    if (bits == 8) {
        std::memcpy(cells.data(), indices.data(), TileCount);
    } else if (bits > 0) {
        // Low bits first, as cellAt reads them.
        uint32_t pending = 0;
        int held = 0;
        size_t out = 0;
        for (const uint8_t index : indices) {
            pending |= static_cast<uint32_t>(index) << held;
            held += bits;
            if (held >= 8) {
                cells[out++] = static_cast<uint8_t>(pending);
                pending >>= 8;
                held -= 8;
            }
        }
        if (held > 0)
            cells[out] = static_cast<uint8_t>(pending);
    }
    m_cells.swap(cells);
    m_lastIndex = 0;
}

void MinimapBlock::keepRecordsAsTheyAre()
{
    std::vector<uint8_t> records(RecordBytes);
    writeRecords(records.data());
    m_cells.swap(records);
    std::vector<MinimapTile>().swap(m_palette);
    m_raw = true;
}

void MinimapBlock::readRecords(const uint8_t* bytes, bool pack)
{
    if (!pack) {
        keepRecordsAsRead(bytes);
        return;
    }
    // A small open table of the records met so far: a file's block has runs
    // of the same record, and only the first of each run is looked up.
    constexpr size_t TableSize = 512;
    constexpr uint32_t Empty = 0xFFFFFFFF;
    std::array<uint32_t, TableSize> keys;
    keys.fill(Empty);
    std::array<uint8_t, TableSize> numbers{};
    std::vector<MinimapTile> palette;
    std::array<uint8_t, TileCount> indices;
    for (int i = 0; i < TileCount;) {
        const uint8_t* record = bytes + static_cast<size_t>(i) * sizeof(MinimapTile);
        const uint32_t key = keyOf(record);
        size_t slot = (key * 2654435761u) >> 23;
        while (keys[slot] != Empty && keys[slot] != key)
            slot = (slot + 1) % TableSize;
        if (keys[slot] == Empty) {
            if (palette.size() == RawPast) {
                // Too many kinds for an index to save much.
                keepRecordsAsRead(bytes);
                return;
            }
            keys[slot] = key;
            numbers[slot] = static_cast<uint8_t>(palette.size());
            palette.push_back({ record[0], record[1], record[2] });
        }
        // The run goes on while the bytes repeat those three before them:
        // sixteen at a time (five records), then one record at a time.
        int end = i + 1;
        while (static_cast<size_t>(end) * sizeof(MinimapTile) + 16 <= RecordBytes) {
            const uint8_t* at = bytes + static_cast<size_t>(end) * sizeof(MinimapTile);
            uint64_t here[2], before[2];
            std::memcpy(here, at, 16);
            std::memcpy(before, at - 3, 16);
            if (here[0] != before[0] || here[1] != before[1])
                break;
            end += 5;
        }
        while (end < TileCount && keyOf(bytes + static_cast<size_t>(end) * sizeof(MinimapTile)) == key)
            ++end;
        std::memset(indices.data() + i, numbers[slot], static_cast<size_t>(end - i));
        i = end;
    }
    m_raw = false;
    m_palette = std::move(palette);
    setBits(bitsFor(m_palette.size(), false), indices);
    m_mustUpdate = true;
}

void MinimapBlock::keepRecordsAsRead(const uint8_t* bytes)
{
    if (!m_raw || m_cells.size() != RecordBytes)
        std::vector<uint8_t>(RecordBytes).swap(m_cells);
    std::memcpy(m_cells.data(), bytes, RecordBytes);
    std::vector<MinimapTile>().swap(m_palette);
    m_raw = true;
    m_mustUpdate = true;
}

void MinimapBlock::writeRecords(uint8_t* bytes) const
{
    if (m_raw) {
        std::memcpy(bytes, m_cells.data(), RecordBytes);
        return;
    }
    for (int i = 0; i < TileCount; ++i) {
        const MinimapTile& record = m_palette[cellAt(i)];
        bytes[i * 3] = record.flags;
        bytes[i * 3 + 1] = record.color;
        bytes[i * 3 + 2] = record.speed;
    }
}

uint32_t MinimapBlock::colorOf(uint8_t index)
{
    if (index == MinimapTile::NoColor)
        return 0xFF000000u;
    if (index == 0 || index > 215)
        return 0;
    const uint32_t r = (index / 36) % 6 * 51;
    const uint32_t g = (index / 6) % 6 * 51;
    const uint32_t b = index % 6 * 51;
    return r | g << 8 | b << 16 | 0xFF000000u;
}

void MinimapBlock::update()
{
    if (!m_mustUpdate)
        return;
    const auto image = std::make_shared<Image>(::Size(Size, Size), 4);
    uint8_t* pixels = image->getPixelData();
    bool shows = false;
    for (int i = 0; i < TileCount; ++i) {
        const uint8_t color = recordAt(i).color;
        const uint32_t rgba = colorOf(color);
        for (int channel = 0; channel < 4; ++channel)
            pixels[static_cast<size_t>(i) * 4 + channel] = static_cast<uint8_t>(rgba >> (8 * channel));
        shows |= color != MinimapTile::NoColor;
    }
    if (shows)
        m_texture = std::make_shared<Texture>(image, true, false);
    else
        m_texture.reset();
    m_mustUpdate = false;
}
