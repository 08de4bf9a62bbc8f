#include "spritemanager.h"

#include <client/base/gameconfig.h>
#include <client/base/gamefeatures.h>
#include <client/things/initorder.h>
#include <framework/core/resourcemanager.h>
#include <framework/core/threadpool.h>
#include <framework/luaengine/luainterface.h>
#include <framework/stdext/exception.h>
#include <framework/stdext/logger.h>
#include <framework/stdext/thread.h>

#include "spriteappearances.h"
#include "spritefiledecoder.h"

SpriteManager g_sprites BRISQUEL_INIT_ORDER(InitOrder::Sprites);

bool SpriteManager::loadSpr(const std::string& file)
{
    m_signature = 0;
    m_spritesCount = 0;
    m_archive = false;
    m_loaded = false;

    const std::string archivePath = ResourceManager::guessFilePath(file, "zpk");
    if (g_resources.fileExists(archivePath)) {
        m_archive = true;
        return loadZpk(archivePath);
    }
    const std::string spritePath = ResourceManager::guessFilePath(file, "spr");
    if (!g_resources.fileExists(spritePath))
        return false;
    return loadSprFile(spritePath);
}

bool SpriteManager::loadSprFile(const std::string& path)
{
    try {
        m_fileName = ResourceManager::guessFilePath(path, "spr");
        reopenStreams();
        FileStream& stream = *m_streams.get()->slots.front()->stream;
        stream.seek(0);
        m_signature = stream.getU32();
        m_spritesCount = g_gameFeatures.getFeature(Bsq::GameSpritesU32) ? stream.getU32() : stream.getU16();
        m_dataOffset = stream.tell();
        // Each sprite has an offset of four bytes in the table after the count.
        if (uint64_t{ m_spritesCount } * 4 > uint64_t{ stream.size() } - m_dataOffset)
            throw stdext::exception("the sprite count exceeds the file's size");
        m_loaded = true;
        // Tools and benchmarks load sprites without a scripting state.
        if (g_lua.isInitialized())
            g_lua.callGlobalField("g_sprites", "onLoadSpr", path);
        return true;
    } catch (const std::exception& e) {
        // Streams of a file whose header is unreadable serve no sprite.
        m_streams.set(nullptr);
        g_logger.error("Failed to load sprites from '{}': {}", path, e.what());
        return false;
    }
}

bool SpriteManager::loadZpk(const std::string& path)
{
    try {
        m_archiveIndex.clear();
        if (g_gameConfig.getSpriteSize() <= 32) {
            g_logger.error("Change your sprite size to 64x64 or larger for ZPK support '{}'", path);
            return false;
        }
        m_fileName = ResourceManager::guessFilePath(path, "zpk");
        reopenStreams();
        const ZpkArchive::IndexResult result = m_archiveIndex.readIndex(*m_streams.get()->slots.front()->stream);
        if (result == ZpkArchive::IndexResult::BadVersion) {
            m_streams.set(nullptr);
            g_logger.error("Invalid ZPK file version - {}", path);
            return false;
        }
        m_spritesCount = m_archiveIndex.getSpriteCount();
        m_dataOffset = m_archiveIndex.getDataOffset();
        if (result == ZpkArchive::IndexResult::NoSprites) {
            m_streams.set(nullptr);
            g_logger.error("Failed to load sprites from '{}' - no sprites", path);
            return false;
        }
        m_loaded = true;
        if (g_lua.isInitialized())
            g_lua.callGlobalField("g_sprites", "onLoadZPKSpr", path);
        return true;
    } catch (const std::exception& e) {
        m_archiveIndex.clear();
        m_streams.set(nullptr);
        g_logger.error("Failed to load sprites from '{}': {}", path, e.what());
        return false;
    }
}

void SpriteManager::unload()
{
    // Widgets ask the flag before they read sprites: released files answer nothing.
    m_loaded = false;
    m_signature = 0;
    m_spritesCount = 0;
    m_streams.set(nullptr);
}

void SpriteManager::reopenStreams()
{
    const auto old = m_streams.get();
    auto streams = std::make_shared<Streams>();
    if (old)
        streams->slots = old->slots;
    const unsigned workers = g_threadPool ? g_threadPool->getThreadCount() : 1;
    streams->slots.resize(std::max(1u, workers));
    streams->perWorker = isLoadingAsync();

    if (streams->perWorker) {
        for (auto& slot : streams->slots) {
            slot = std::make_shared<SpriteStreamSlot>();
            slot->stream = g_resources.openFile(m_fileName);
        }
    } else {
        auto first = std::make_shared<SpriteStreamSlot>();
        first->stream = g_resources.openFile(m_fileName);
        first->stream->cache();
        streams->slots.front() = std::move(first);
    }
    m_streams.set(std::move(streams));
}

template<typename Result, typename Read>
Result SpriteManager::readThroughSlot(uint32_t id, bool& loading, Result failed, Read&& read)
{
    const auto streams = m_streams.get();
    if (!streams || streams->slots.empty())
        return failed;
    const size_t slotNumber = streams->perWorker ? static_cast<size_t>(stdext::getThreadId()) : 0;
    const std::shared_ptr<SpriteStreamSlot>& slot = streams->slots[slotNumber % streams->slots.size()];
    if (!slot || !slot->stream)
        return failed;

    if (slot->state.exchange(SpriteStreamSlot::Busy, std::memory_order_acquire) == SpriteStreamSlot::Busy) {
        loading = true;
        return failed;
    }
    Result result = failed;
    try {
        result = read(*slot->stream);
    } catch (const std::exception& e) {
        g_logger.error("Failed to get sprite id {}: {}", id, e.what());
    }
    slot->state.store(SpriteStreamSlot::Idle, std::memory_order_release);
    return result;
}

ImagePtr SpriteManager::getSpriteImage(uint32_t id, bool& loading)
{
    if (g_gameFeatures.isUsingProtobuf())
        return g_spriteAppearances.getSpriteImage(static_cast<int32_t>(id), loading);
    return readThroughSlot(id, loading, ImagePtr(), [&](FileStream& stream) { return readSprite(stream, id); });
}

std::optional<SpriteFileDecoder::Painted> SpriteManager::paintSprite(uint32_t id, Image& canvas, const Point& at, bool& loading)
{
    if (g_gameFeatures.isUsingProtobuf() || m_archive) {
        const ImagePtr image = getSpriteImage(id, loading);
        if (!image)
            return std::nullopt;
        canvas.blit(at, image);
        // Pictures of other stores may hold any alpha.
        return SpriteFileDecoder::Painted{ image->hasTransparentPixel(), true };
    }
    using Painted = std::optional<SpriteFileDecoder::Painted>;
    return readThroughSlot(id, loading, Painted(),
                           [&](FileStream& stream) { return SpriteFileDecoder::paint(stream, id, fileFormat(), canvas, at); });
}

SpriteFileDecoder::Format SpriteManager::fileFormat() const
{
    return { m_dataOffset, g_gameConfig.getSpriteSize(), g_gameFeatures.getFeature(Bsq::GameSpritesAlphaChannel) };
}

ImagePtr SpriteManager::readSprite(FileStream& stream, uint32_t id) const
{
    if (m_archive)
        return m_archiveIndex.readImage(stream, id);
    return SpriteFileDecoder::decode(stream, id, fileFormat());
}
