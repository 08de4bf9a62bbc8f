#include "spriteappearances.h"

#include <cstring>

#include <client/things/initorder.h>
#include <framework/core/resourcemanager.h>
#include <framework/stdext/exception.h>
#include <framework/stdext/logger.h>

#include "spritesheetdecoder.h"

SpriteAppearances g_spriteAppearances BRISQUEL_INIT_ORDER(InitOrder::SpriteAppearances);

namespace
{
    // Pictures with a few transparent pixels at most are drawn as opaque.
    constexpr size_t CutOpaqueLimit = 4;
}

void SpriteAppearances::init()
{
    const std::unique_lock lock(m_mutex);
    m_sheets.reserve(ReservedSheets);
}

void SpriteAppearances::unload()
{
    std::vector<SpriteSheetPtr> released;
    {
        const std::unique_lock lock(m_mutex);
        m_spritesCount.store(0, std::memory_order_relaxed);
        released.swap(m_sheets);
        m_sheets.reserve(released.capacity());
    }
    // The sheets' pixels are freed outside the lock.
}

void SpriteAppearances::replaceSheets(std::vector<SpriteSheetPtr> sheets, int32_t spritesCount, std::string path)
{
    {
        const std::unique_lock lock(m_mutex);
        m_sheets.swap(sheets);
        m_path = std::move(path);
        m_spritesCount.store(spritesCount, std::memory_order_relaxed);
    }
}

void SpriteAppearances::setPath(std::string path)
{
    const std::unique_lock lock(m_mutex);
    m_path = std::move(path);
}

std::string SpriteAppearances::getPath() const
{
    const std::shared_lock lock(m_mutex);
    return m_path;
}

void SpriteAppearances::addSpriteSheet(const SpriteSheetPtr& sheet)
{
    const std::unique_lock lock(m_mutex);
    m_sheets.push_back(sheet);
}

std::vector<SpriteSheetPtr> SpriteAppearances::getSheets() const
{
    const std::shared_lock lock(m_mutex);
    return m_sheets;
}

SpriteSheetPtr SpriteAppearances::getSheetBySpriteId(int32_t id, bool& loading, bool load)
{
    if (id == 0)
        return nullptr;
    SpriteSheetPtr found;
    {
        const std::shared_lock lock(m_mutex);
        for (const SpriteSheetPtr& sheet : m_sheets) {
            if (sheet->firstId <= id && id <= sheet->lastId) {
                found = sheet;
                break;
            }
        }
    }
    if (found && load && !loadSpriteSheet(found, loading))
        return nullptr;
    return found;
}

bool SpriteAppearances::loadSpriteSheet(const SpriteSheetPtr& sheet, bool& loading)
{
    uint32_t state = sheet->state.load(std::memory_order_acquire);
    if (state == SpriteSheet::Loaded)
        return true;
    // Only the thread that moves the sheet from not loaded to loading decodes
    // it, and a loaded sheet never leaves that state: a reader is told the
    // state it saw, never one read again after another thread moved on.
    if (state == SpriteSheet::NotLoaded
        && !sheet->state.compare_exchange_strong(state, SpriteSheet::Loading, std::memory_order_acq_rel, std::memory_order_acquire)) {
        if (state == SpriteSheet::Loaded)
            return true;
    }
    if (state != SpriteSheet::NotLoaded) {
        loading = state == SpriteSheet::Loading;
        return false;
    }

    const std::string path = getPath() + sheet->file;
    const bool missing = !g_resources.fileExists(path);
    sheet->fileMissing.store(missing, std::memory_order_relaxed);
    if (missing) {
        sheet->state.store(SpriteSheet::NotLoaded, std::memory_order_release);
        return false;
    }

    try {
        const FileStreamPtr stream = g_resources.openFile(path);
        stream->cache();
        std::string bytes(stream->size(), '\0');
        if (!bytes.empty() && stream->read(bytes.data(), 1, static_cast<uint32_t>(bytes.size())) != bytes.size())
            throw stdext::exception("read failed");

        auto pixels = std::make_unique<uint8_t[]>(SpriteSheet::PixelBytes);
        SpriteSheetDecoder::decode(bytes, pixels.get());
        sheet->pixels = std::move(pixels);
        // Published only now: a reader that sees the state sees the pixels.
        sheet->state.store(SpriteSheet::Loaded, std::memory_order_release);
        return true;
    } catch (const std::exception& e) {
        sheet->state.store(SpriteSheet::NotLoaded, std::memory_order_release);
        if (sheet->firstError())
            g_logger.error("Failed to load single sprite sheet '{}': {}", sheet->file, e.what());
        return false;
    }
}

bool SpriteAppearances::isSheetFileMissing(int32_t id)
{
    bool loading = false;
    const SpriteSheetPtr sheet = getSheetBySpriteId(id, loading, false);
    return sheet && sheet->fileMissing.load(std::memory_order_relaxed);
}

ImagePtr SpriteAppearances::getSpriteImage(int32_t id, bool& loading)
{
    try {
        const SpriteSheetPtr sheet = getSheetBySpriteId(id, loading, true);
        if (!sheet)
            return nullptr;
        const uint8_t* pixels = sheet->getPixels();
        if (!pixels)
            return nullptr;

        const Size size = sheet->getSpriteSize();
        const int64_t offset = int64_t(id) - sheet->firstId;
        const int perSheet = sheet->getSpritesPerSheet();
        if (offset < 0 || offset >= perSheet) {
            if (sheet->firstError())
                g_logger.error("Sprite id {} is out of bounds for sheet {} (offset {}, max {})", id, sheet->file, offset,
                               perSheet);
            return nullptr;
        }

        auto image = std::make_shared<Image>(size, 4);
        const int columns = SpriteSheet::Side / size.width();
        const int row = static_cast<int>(offset) / columns;
        const int column = static_cast<int>(offset) % columns;
        const size_t rowBytes = size_t(size.width()) * 4;
        uint8_t* out = image->getPixelData();
        for (int y = row * size.height(); y < (row + 1) * size.height(); ++y) {
            std::memcpy(out, pixels + size_t(y) * SpriteSheet::RowBytes + size_t(column) * rowBytes, rowBytes);
            out += rowBytes;
        }

        size_t transparent = 0;
        const std::vector<uint8_t>& data = image->getPixels();
        for (size_t i = 3; i < data.size(); i += 4) {
            if (data[i] == 0 && ++transparent > CutOpaqueLimit) {
                image->setTransparentPixel(true);
                break;
            }
        }
        return image;
    } catch (const std::exception& e) {
        g_logger.error("Failed to get sprite id {}: {}", id, e.what());
        return nullptr;
    }
}

ImagePtr SpriteAppearances::getSpriteImage(int32_t id)
{
    bool loading = false;
    return getSpriteImage(id, loading);
}

void SpriteAppearances::saveSpriteToFile(int32_t id, const std::string& file)
{
    if (const ImagePtr image = getSpriteImage(id))
        image->savePNG(file);
}

void SpriteAppearances::saveSheetToFileBySprite(int32_t id, const std::string& file)
{
    bool loading = false;
    const SpriteSheetPtr sheet = getSheetBySpriteId(id, loading, true);
    if (!sheet || !sheet->getPixels())
        return;
    Image(Size(SpriteSheet::Side, SpriteSheet::Side), 4, sheet->getPixels()).savePNG(file);
}
