#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <framework/graphics/image.h>
#include <framework/stdext/guarded.h>

#include "spritefiledecoder.h"
#include "spritestreamslot.h"
#include "zpkarchive.h"

// Hands out the picture of a sprite by its id (g_sprites), from a classic
// sprite file or a ZPK archive, or from the sprite sheets while the game uses
// the asset catalogue. Pool workers read through a file stream of their own.
class SpriteManager
{
public:
    // Whether textures are built on pool workers; each then reads through its
    // own stream, else everything goes through one stream holding the file.
    // Asked on the logic thread whenever the streams are opened.
    using AsyncQuery = std::function<bool()>;

    // Set at start-up, before any file is loaded.
    void setAsyncQuery(AsyncQuery query) { m_asyncQuery = std::move(query); }
    // What the query answers now: the thing types build their textures on
    // pool workers while it holds.
    bool isLoadingAsync() const { return m_asyncQuery && m_asyncQuery(); }

    // Tries the archive ("zpk") first, then the sprite file ("spr"); false,
    // without a message, when neither exists.
    bool loadSpr(const std::string& file);
    void unload();
    void terminate() { unload(); }
    // Rebuilds the stream slots for the current file, for the texture
    // loading mode the query answers now.
    void reopenStreams();

    bool isLoaded() const { return m_loaded; }
    // Streams are open from a load until unload.
    bool hasStreams() const { return m_streams.get() != nullptr; }
    uint32_t getSprSignature() const { return m_signature; }
    int32_t getSpritesCount() const { return static_cast<int32_t>(m_spritesCount); }
    const std::string& getFileName() const { return m_fileName; }
    bool isArchive() const { return m_archive; }

    // Any thread. None when the sprite has no picture or cannot be read; with
    // the calling thread's stream busy, `loading` is set and the caller tries
    // again later.
    ImagePtr getSpriteImage(uint32_t id, bool& loading);
    // Paints the sprite onto an RGBA canvas with its top-left corner at `at`,
    // as blitting its getSpriteImage picture would; a sprite file's runs are
    // decoded straight into the canvas. None, the canvas untouched, and
    // `loading` set as getSpriteImage answers.
    std::optional<SpriteFileDecoder::Painted> paintSprite(uint32_t id, Image& canvas, const Point& at, bool& loading);

private:
    // The slots and the mode they were opened for: one per worker, or one
    // caching stream that every thread shares.
    struct Streams
    {
        bool perWorker{ false };
        std::vector<std::shared_ptr<SpriteStreamSlot>> slots;
    };

    bool loadSprFile(const std::string& path);
    bool loadZpk(const std::string& path);
    ImagePtr readSprite(FileStream& stream, uint32_t id) const;
    SpriteFileDecoder::Format fileFormat() const;
    // Runs `read` on the calling thread's stream while it holds the stream's
    // slot; a failed read is logged and answers `failed`.
    template<typename Result, typename Read>
    Result readThroughSlot(uint32_t id, bool& loading, Result failed, Read&& read);

    std::string m_fileName;
    bool m_archive{ false };
    bool m_loaded{ false };
    uint32_t m_signature{ 0 };
    uint32_t m_spritesCount{ 0 };
    uint32_t m_dataOffset{ 0 };
    // Readers take their own reference, so replacing the streams never pulls
    // one from under a thread that reads through it.
    stdext::Guarded<std::shared_ptr<const Streams>> m_streams;
    ZpkArchive m_archiveIndex;
    AsyncQuery m_asyncQuery;
};

extern SpriteManager g_sprites;
