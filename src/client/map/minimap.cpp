#include "minimap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include <zlib.h>

#include <client/base/gameconfig.h>
#include <client/map/tile.h>
#include <client/map/initorder.h>
#include <framework/core/clock.h>
#include <framework/core/resourcemanager.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/image.h>
#include <framework/stdext/exception.h>
#include <framework/stdext/logger.h>
#include "mapscreengeometry.h"

Minimap g_minimap BRISQUEL_INIT_ORDER(InitOrder::Minimap);

using mapscreengeometry::held;
using mapscreengeometry::heldScale;

namespace
{
    const MinimapTile EmptyTile{};

    constexpr uint32_t BlockBytes = MinimapBlock::RecordBytes;
    // zlib's worst case for one block's bytes: a larger record cannot be ours.
    constexpr uint32_t CompressedBound = 12304;
    constexpr uint16_t EndMarkerXY = 65535;
    constexpr uint8_t EndMarkerZ = 255;
    constexpr uint16_t PackedRecordLimit = 1024;

    // The part of the map area that does not fit the screen rectangle, split
    // evenly on both sides.
    Point overhangOf(const Rect& screenRect, const Rect& mapRect, double scale)
    {
        const auto side = [scale](int tiles, int pixels) { return held((held(tiles * scale) - static_cast<double>(pixels)) * 0.5); };
        return { side(mapRect.width(), screenRect.width()), side(mapRect.height(), screenRect.height()) };
    }

    void readExactly(FileStream& stream, void* buffer, uint32_t size)
    {
        if (stream.read(buffer, 1, size) != size)
            throw stdext::exception("read failed: the file ends early");
    }
}

void Minimap::init()
{
    std::scoped_lock lock(m_lock);
    m_floors.resize(static_cast<size_t>(g_gameConfig.getMapMaxZ()) + 1);
}

void Minimap::clean()
{
    std::vector<MinimapBlockPtr> pictured;
    {
        std::scoped_lock lock(m_lock);
        for (auto& floor : m_floors)
            floor.clear();
        m_lastBlock = nullptr;
        m_blockCount = 0;
        m_toldFull = false;
        pictured.swap(m_pictured);
    }
    // A block a caller still holds keeps no texture it would never draw again.
    for (const MinimapBlockPtr& block : pictured) {
        block->dropPicture();
        block->setListedPictured(false);
    }
}

size_t Minimap::getRecordBytes() const
{
    size_t bytes = 0;
    for (const FloorTable& floor : m_floors)
        for (const auto& [key, block] : floor)
            bytes += block->heldBytes();
    return bytes;
}

void Minimap::updateTile(const Position& pos, const MinimapTile& tile)
{
    // Records change under the lock: path searches on workers read them there.
    std::scoped_lock lock(m_lock);
    if (MinimapBlock* block = getBlockLocked(pos)) {
        block->updateTile(pos.x, pos.y, tile);
        block->justSaw();
    }
}

void Minimap::updateTile(const Position& position, const TilePtr& tile)
{
    MinimapTile record{ MinimapTileNotPathable | MinimapTileNotWalkable, MinimapTile::NoColor, 10 };
    if (tile) {
        record.color = tile->getMinimapColor();
        record.flags = MinimapTileWasSeen;
        if (!tile->isWalkable(true))
            record.flags |= MinimapTileNotWalkable;
        if (!tile->isPathable())
            record.flags |= MinimapTileNotPathable;
        // The speed in tens, rounded up: whole numbers, as no float step is needed for them.
        record.speed = static_cast<uint8_t>(std::min((tile->getGroundSpeed() + 9) / 10, 255));
    }
    updateTile(position, record);
}

uint8_t Minimap::getColor(const Position& position) { return getTile(position).color; }

MinimapBlockPtr Minimap::findBlock(const Position& pos) const
{
    if (pos.z >= m_floors.size() || !inGrid(pos))
        return nullptr;
    const FloorTable& floor = m_floors[pos.z];
    const auto it = floor.find(blockKey(pos));
    return it == floor.end() ? nullptr : it->second;
}

MinimapTile Minimap::getTile(const Position& pos)
{
    if (!inGrid(pos))
        return EmptyTile;
    std::scoped_lock lock(m_lock);
    if (pos.z >= m_floors.size())
        return EmptyTile;
    const FloorTable& floor = m_floors[pos.z];
    const auto it = floor.find(blockKey(pos));
    return it == floor.end() ? EmptyTile : it->second->getTile(pos.x, pos.y);
}

std::pair<MinimapBlockPtr, MinimapTile> Minimap::getTileWithBlock(const Position& pos)
{
    std::scoped_lock lock(m_lock);
    MinimapBlockPtr block = findBlock(pos);
    if (!block)
        return { nullptr, EmptyTile };
    const MinimapTile tile = block->getTile(pos.x, pos.y);
    return { std::move(block), tile };
}

bool Minimap::hasBlock(const Position& pos) const
{
    return pos.z < m_floors.size() && inGrid(pos) && m_floors[pos.z].contains(blockKey(pos));
}

MinimapBlock* Minimap::getBlock(const Position& pos)
{
    std::scoped_lock lock(m_lock);
    return getBlockLocked(pos);
}

MinimapBlock* Minimap::getBlockLocked(const Position& pos)
{
    if (pos.z >= m_floors.size())
        m_floors.resize(static_cast<size_t>(pos.z) + 1);
    const uint32_t key = blockKey(pos);
    if (m_lastBlock && m_lastKey == key && m_lastZ == pos.z)
        return m_lastBlock;
    FloorTable& floor = m_floors[pos.z];
    if (const auto it = floor.find(key); it != floor.end())
        return keepLastBlock(pos, key, it->second.get());
    if (m_blockCount >= MaxBlocks) {
        if (!m_toldFull)
            g_logger.warning("Minimap: {} blocks held, no more are made", MaxBlocks);
        m_toldFull = true;
        return nullptr;
    }
    ++m_blockCount;
    return keepLastBlock(pos, key, floor.emplace(key, std::make_shared<MinimapBlock>()).first->second.get());
}

Rect Minimap::calcMapRect(const Rect& screenRect, const Position& mapCenter, float scale)
{
    const double scaled = heldScale(scale);
    const int w = held(screenRect.width() / scaled);
    const int h = held(std::ceil(screenRect.height() / scaled));
    const int left = held(static_cast<double>(mapCenter.x) - (w - 1) / 2);
    const int top = held(static_cast<double>(mapCenter.y) - (h - 1) / 2);
    return Rect(left, top, w, h);
}

void Minimap::draw(const Rect& screenRect, const Position& mapCenter, float scale, const Color& color)
{
    if (!screenRect.isValid())
        return;
    const Rect oldClip = g_atlas.getClipRect();
    g_atlas.setClipRect(screenRect);
    g_atlas.addFilledRect(screenRect, color);

    const double scaled = heldScale(scale);
    const double blockSize = scaled * MinimapBlock::Size;
    const int64_t now = g_clock.millis();
    if (blockSize > 1.0 && mapCenter.isValid()) {
        const Rect mapRect = calcMapRect(screenRect, mapCenter, scale);
        const Point overhang = overhangOf(screenRect, mapRect, scaled);
        const int top = mapRect.top();
        const int left = mapRect.left();
        const int firstBlockY = top - top % MinimapBlock::Size;
        const int firstBlockX = left - left % MinimapBlock::Size;
        const double firstY = static_cast<double>(screenRect.top()) - overhang.y - std::trunc((top % MinimapBlock::Size) * scaled);
        const double firstX = static_cast<double>(screenRect.left()) - overhang.x - std::trunc((left % MinimapBlock::Size) * scaled);
        const int drawn = held(blockSize);

        // The walk ends with the screen or with the grid, whichever comes first.
        for (int blockY = firstBlockY, y = held(firstY); y < screenRect.bottom() && blockY <= 65535; blockY += MinimapBlock::Size, y = held(y + blockSize)) {
            if (blockY < 0)
                continue;
            for (int blockX = firstBlockX, x = held(firstX); x < screenRect.right() && blockX <= 65535; blockX += MinimapBlock::Size, x = held(x + blockSize)) {
                if (blockX < 0)
                    continue;
                const Position blockPos(blockX, blockY, mapCenter.z);
                // Drawing never creates a block; the tables change on this thread only.
                const MinimapBlockPtr block = findBlock(blockPos);
                if (!block)
                    continue;
                block->update();
                block->setDrawnAt(now);
                if (const TexturePtr& texture = block->getTexture()) {
                    if (!block->isListedPictured()) {
                        block->setListedPictured(true);
                        m_pictured.push_back(block);
                    }
                    g_atlas.addTexturedRect(Rect(x, y, drawn, drawn), texture, Rect(0, 0, MinimapBlock::Size, MinimapBlock::Size), Color::white);
                }
            }
        }
    }
    g_atlas.setClipRect(oldClip);
    dropUndrawnPictures(now);
}

void Minimap::dropUndrawnPictures(int64_t now)
{
    if (now - m_picturesLookedAt < PictureKeepMillis / 10 && now >= m_picturesLookedAt)
        return;
    m_picturesLookedAt = now;
    std::erase_if(m_pictured, [now](const MinimapBlockPtr& block) {
        // A texture emptied by its rebuild leaves the list too.
        if (block->getTexture() && now - block->getDrawnAt() < PictureKeepMillis && now >= block->getDrawnAt())
            return false;
        block->dropPicture();
        block->setListedPictured(false);
        return true;
    });
}

Point Minimap::getTilePoint(const Position& pos, const Rect& screenRect, const Position& mapCenter, float scale)
{
    if (!screenRect.isValid() || pos.z != mapCenter.z)
        return { -1, -1 };
    const double scaled = heldScale(scale);
    const Rect mapRect = calcMapRect(screenRect, mapCenter, scale);
    const Point overhang = overhangOf(screenRect, mapRect, scaled);
    const int half = static_cast<int>(std::trunc(scaled) * 0.5);
    return { held(static_cast<double>(screenRect.left()) + half + std::trunc((static_cast<double>(pos.x) - mapRect.left()) * scaled) - overhang.x),
             held(static_cast<double>(screenRect.top()) + half + std::trunc((static_cast<double>(pos.y) - mapRect.top()) * scaled) - overhang.y) };
}

Position Minimap::getTilePosition(const Point& point, const Rect& screenRect, const Position& mapCenter, float scale)
{
    if (!screenRect.isValid())
        return {};
    const double scaled = heldScale(scale);
    const Rect mapRect = calcMapRect(screenRect, mapCenter, scale);
    const Point overhang = overhangOf(screenRect, mapRect, scaled);
    return { held(mapRect.left() + std::trunc((static_cast<double>(point.x) - screenRect.left() + overhang.x) / scaled)),
             held(mapRect.top() + std::trunc((static_cast<double>(point.y) - screenRect.top() + overhang.y) / scaled)), mapCenter.z };
}

Rect Minimap::getTileRect(const Position& pos, const Rect& screenRect, const Position& mapCenter, float scale)
{
    if (!screenRect.isValid() || pos.z != mapCenter.z)
        return Rect::fromEdges(0, 0, -1, -1);
    const int size = held(g_gameConfig.getSpriteSize() * heldScale(scale));
    const Point point = getTilePoint(pos, screenRect, mapCenter, scale);
    const int half = (size - 1) / 2;
    return Rect(point.x - half, point.y - half, size, size);
}

bool Minimap::loadImage(const std::string& fileName, const Position& topLeft, float colorFactor)
{
    if (!std::isfinite(colorFactor) || colorFactor <= 0.01f)
        colorFactor = 1.0f;
    try {
        {
            // The floor tables hold the map's floors from the start: an image
            // never adds one, which would loosen later files' floor checks.
            std::scoped_lock lock(m_lock);
            if (topLeft.z >= m_floors.size())
                throw stdext::exception("floor {} of '{}' is above the map's highest floor", topLeft.z, fileName);
        }
        const ImagePtr image = Image::load(fileName);
        if (!image)
            throw stdext::exception("unable to load image '{}'", fileName);
        const Color water("#3300cc");
        const auto paletteIndex = [](uint8_t r, uint8_t g, uint8_t b) { return static_cast<uint8_t>(((r / 51) * 6 + g / 51) * 6 + b / 51); };
        const uint8_t waterIndex = paletteIndex(water.r() * 255, water.g() * 255, water.b() * 255);
        const int channels = image->getChannels();
        const uint8_t* pixels = image->getPixelData();
        // The low eight bits of the truncated product, for any finite factor
        // (in double where the float product overflows).
        const auto channelByte = [colorFactor](uint8_t value) {
            const float product = value / 255.0f * colorFactor * 255;
            const double wide = std::isfinite(product) ? product : value / 255.0 * colorFactor * 255;
            return static_cast<uint8_t>(std::fmod(std::trunc(wide), 256.0));
        };
        for (int y = 0; y < image->getHeight(); ++y) {
            for (int x = 0; x < image->getWidth(); ++x) {
                const uint8_t* pixel = pixels + (static_cast<size_t>(y) * image->getWidth() + x) * channels;
                if (channels == 4 && pixel[3] == 0)
                    continue;
                const uint8_t index = paletteIndex(channelByte(pixel[0]), channelByte(pixel[1]), channelByte(pixel[2]));
                if (index == waterIndex)
                    continue;
                // Pixels that would fall off the map are dropped, never wrapped.
                const Position pos(topLeft.x + x, topLeft.y + y, topLeft.z);
                if (!inGrid(pos))
                    continue;
                std::scoped_lock lock(m_lock);
                MinimapBlock* block = getBlockLocked(pos);
                if (!block)
                    continue;
                MinimapTile tile = block->getTile(pos.x, pos.y);
                if (tile.hasFlag(MinimapTileWasSeen))
                    continue;
                tile.color = index;
                tile.flags = 0;
                block->updateTile(pos.x, pos.y, tile);
                block->markDirty();
            }
        }
        return true;
    } catch (const std::exception& e) {
        g_logger.error("Failed to load QVMM minimap: {}", e.what());
        return false;
    }
}

void Minimap::writeQvmm(FileStream& stream)
{
    stream.write("QVMM", 4);
    stream.addU16(0);
    stream.addU16(1);
    stream.addU32(0);
    stream.addString("QVMM 1.0");
    const uint32_t start = stream.tell();
    stream.seek(4);
    stream.addU16(static_cast<uint16_t>(start));
    stream.seek(start);

    std::vector<uint8_t> compressed(CompressedBound);
    std::vector<uint8_t> records(BlockBytes);
    for (size_t z = 0; z < m_floors.size(); ++z) {
        for (const auto& [key, block] : m_floors[z]) {
            if (!block->wasSeen())
                continue;
            stream.addU16(static_cast<uint16_t>(key % 1024 * MinimapBlock::Size));
            stream.addU16(static_cast<uint16_t>(key / 1024 * MinimapBlock::Size));
            stream.addU8(static_cast<uint8_t>(z));
            block->writeRecords(records.data());
            uLongf length = CompressedBound;
            compress2(compressed.data(), &length, records.data(), BlockBytes, 3);
            stream.addU16(static_cast<uint16_t>(length));
            stream.write(compressed.data(), static_cast<uint32_t>(length));
        }
    }
    stream.addU16(EndMarkerXY);
    stream.addU16(EndMarkerXY);
    stream.addU8(EndMarkerZ);
}

std::string Minimap::qvmmBytes()
{
    FileStream stream("minimap.qvmm", nullptr, true);
    stream.cache();
    writeQvmm(stream);
    std::string bytes(stream.size(), '\0');
    stream.seek(0);
    stream.read(bytes.data(), 1, static_cast<uint32_t>(bytes.size()));
    return bytes;
}

void Minimap::saveQvmm(const std::string& fileName)
{
    try {
        const FileStreamPtr stream = g_resources.createFile(fileName);
        stream->cache();
        writeQvmm(*stream);
        stream->flush();
        stream->close();
    } catch (const std::exception& e) {
        g_logger.error("Failed to save QVMM minimap: {}", e.what());
    }
}

void Minimap::readQvmm(FileStream& stream)
{
    char magic[4];
    readExactly(stream, magic, sizeof(magic));
    if (std::string_view(magic, sizeof(magic)) != "QVMM")
        throw stdext::exception("invalid QVMM file");
    const uint16_t start = stream.getU16();
    const uint16_t version = stream.getU16();
    stream.getU32();
    if (version != 1)
        throw stdext::exception("QVMM version not supported");
    stream.getString();
    stream.seek(start);

    std::vector<uint8_t> compressed(CompressedBound);
    std::vector<uint8_t> inflated(BlockBytes);
    while (true) {
        const uint16_t x = stream.getU16();
        const uint16_t y = stream.getU16();
        const uint8_t z = stream.getU8();
        if (x == EndMarkerXY && y == EndMarkerXY && z == EndMarkerZ)
            return;
        if (z >= m_floors.size()) {
            g_logger.warning("QVMM minimap '{}': stopped at a record of floor {}", stream.name(), z);
            return;
        }
        const Position pos(x, y, z);
        const uint16_t length = stream.getU16();
        if (length > CompressedBound) {
            g_logger.warning("QVMM minimap '{}': stopped at a record of {} bytes at {}", stream.name(), length, pos.toString());
            return;
        }
        readExactly(stream, compressed.data(), length);
        uLongf size = BlockBytes;
        if (uncompress(inflated.data(), &size, compressed.data(), length) != Z_OK || size != BlockBytes) {
            g_logger.warning("QVMM minimap '{}': stopped at a damaged record at {}", stream.name(), pos.toString());
            return;
        }
        std::scoped_lock lock(m_lock);
        MinimapBlock* block = getBlockLocked(pos);
        if (!block) {
            g_logger.warning("QVMM minimap '{}': stopped at {}, past the limit of {} blocks", stream.name(), pos.toString(), MaxBlocks);
            return;
        }
        // Records that compress to over a kilobyte change too often for a
        // palette to be worth its reading: they stay as they are.
        block->readRecords(inflated.data(), length <= PackedRecordLimit);
        block->markDirty();
        block->justSaw();
    }
}

bool Minimap::loadQvmm(const std::string& fileName)
{
    try {
        const FileStreamPtr stream = g_resources.openFile(fileName);
        stream->cache();
        readQvmm(*stream);
        stream->close();
        return true;
    } catch (const std::exception& e) {
        g_logger.error("Failed to load QVMM minimap: {}", e.what());
        return false;
    }
}
