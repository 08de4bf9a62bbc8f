#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include <framework/core/size.h>

#include "image.h"

class Texture;
struct TextureRegion;
using TexturePtr = std::shared_ptr<Texture>;

// A 2D GL texture. Built on any thread; its pixels are uploaded lazily by
// `create` on the main thread, and its GL name is deleted there too.
class Texture : public std::enable_shared_from_this<Texture>
{
public:
    enum Flag : uint16_t
    {
        HardwareMipmaps = 0x01,
        Smooth = 0x02,
        UpsideDown = 0x04,
        Repeat = 0x08,
        Compress = 0x10,
        BuildMipmaps = 0x20,
        AtlasAllowed = 0x40
    };

    static constexpr uint32_t FirstUniqueId = 65535;

    Texture();
    // A blank render target; main thread only.
    explicit Texture(const Size& size);
    // Keeps the image for the first `create`; no GL call.
    Texture(const ImagePtr& image, bool buildMipmaps = false, bool compress = false);
    // Pixels that the upload reads from the source (a file, say) on the main
    // thread: a texture that waits for its first draw holds none. Pixels of
    // another size then leave the texture blank.
    Texture(const Size& size, std::function<ImagePtr()> pixelSource);
    virtual ~Texture();

    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    virtual void create();
    virtual void buildHardwareMipmaps();
    virtual void setSmooth(bool smooth);
    virtual void setRepeat(bool repeat);
    virtual bool isAnimatedTexture() const { return false; }
    virtual void allowAtlas();

    bool setupSize(const Size& size);
    void setupPixels(Image& image, bool buildMipmaps, bool compress);
    // Width × height pixels of four bytes, red first or blue first. A store
    // laid out blue first a software rasteriser samples on its fast path
    // (eight bits a channel, a span at a time); one red first it does not.
    enum class PixelLayout : uint8_t
    {
        RedFirst,
        BlueFirst
    };
    void updatePixels(const uint8_t* pixels, PixelLayout layout = PixelLayout::RedFirst);
    bool replaceImage(const ImagePtr& image);
    void createId();
    void bind() const;
    void setUpsideDown();

    uint32_t getId() const { return m_id.load(std::memory_order_acquire); }
    uint32_t getUniqueId() const { return m_uniqueId; }
    uint64_t getHash() const { return m_hash.load(std::memory_order_acquire); }
    // Changes whenever the pixels may have: new pixels, or drawn into as a render target.
    uint32_t getContentVersion() const { return m_contentVersion.load(std::memory_order_acquire); }
    void markContentChanged() { m_contentVersion.fetch_add(1, std::memory_order_acq_rel); }
    int64_t getTime() const { return m_time.load(std::memory_order_relaxed); }
    void setTime(int64_t time) { m_time.store(time, std::memory_order_relaxed); }
    const Size& getSize() const { return m_size; }
    int getWidth() const { return m_size.width(); }
    int getHeight() const { return m_size.height(); }
    uint16_t getMatrixId() const { return m_matrixId; }
    bool hasImage() const { return m_image != nullptr; }

    // The last fetch through the cache, on the dispatchers' clock; any thread.
    void touch();
    int64_t getIdleMillis() const;

    bool hasFlag(Flag flag) const { return (m_flags.load(std::memory_order_relaxed) & flag) != 0; }
    bool hasMipmaps() const { return hasFlag(HardwareMipmaps); }
    bool isSmooth() const { return hasFlag(Smooth); }
    bool isUpsideDown() const { return hasFlag(UpsideDown); }
    bool isRepeat() const { return hasFlag(Repeat); }
    bool canAtlas() const { return hasFlag(AtlasAllowed); }

    // The texture's place in each texture atlas, owned by the atlas; the
    // atlas writes it on the main thread, the pools read it while recording.
    static constexpr size_t AtlasTypes = 2;
    TextureRegion* getAtlasRegion(size_t atlasType) const { return atlasType < AtlasTypes ? m_atlasRegions[atlasType].load(std::memory_order_acquire) : nullptr; }
    void setAtlasRegion(size_t atlasType, TextureRegion* region)
    {
        if (atlasType < AtlasTypes)
            m_atlasRegions[atlasType].store(region, std::memory_order_release);
    }

    static uint64_t mixId(uint64_t id);
    // Told of every GL name deleted (main thread), so that a cached binding is dropped.
    using NameDeleted = void (*)(uint32_t id);
    static void setNameDeletedListener(NameDeleted listener) { s_nameDeleted = listener; }
    // Told on the main thread when a packed texture's smoothing changed: its
    // place in the atlases belongs to the filter group it had (`smooth`).
    using AtlasGroupLeft = void (*)(uint32_t id, bool smooth);
    static void setAtlasGroupLeftListener(AtlasGroupLeft listener) { s_atlasGroupLeft.store(listener, std::memory_order_release); }
    // The GL internal and data formats of an upload with the channel count.
    static void uploadFormats(int channels, bool compress, int& internalFormat, int& dataFormat);

protected:
    void setFlag(Flag flag, bool on);
    // The GL name taken from elsewhere (an animated texture's current frame).
    void adoptId(uint32_t id);
    // Runs the work now on the main thread, or posts it there keeping the texture alive.
    void onMainThread(std::function<void(Texture&)> work);
    static bool onMainThreadNow();

private:
    void setupWrap() const;
    void setupFilters() const;
    void uploadLevel(int level, const Image& image, bool compress) const;
    void refreshMatrixId();
    bool fitsDevice(const Size& size) const;
    static void logRefusal(const Size& size);
    static void deleteName(uint32_t id);

    static NameDeleted s_nameDeleted;
    static std::atomic<AtlasGroupLeft> s_atlasGroupLeft;

    uint32_t m_uniqueId;
    std::atomic<uint32_t> m_id{ 0 };
    std::atomic<int64_t> m_time{ 0 };
    std::atomic<uint64_t> m_hash{ 0 };
    std::atomic<uint32_t> m_contentVersion{ 0 };
    Size m_size{ -1, -1 };
    std::atomic<int64_t> m_lastUse{ 0 };
    uint16_t m_matrixId{ 0 };
    ImagePtr m_image;
    std::function<ImagePtr()> m_pixelSource;
    std::atomic<uint16_t> m_flags{ 0 };
    std::array<std::atomic<TextureRegion*>, AtlasTypes> m_atlasRegions{};
};
