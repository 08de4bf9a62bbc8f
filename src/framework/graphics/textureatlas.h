#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include <framework/core/size.h>

#include "atlasplacement.h"
#include "framebuffer.h"
#include "texture.h"
#include "textureregion.h"

class TextureAtlas;
using TextureAtlasPtr = std::shared_ptr<TextureAtlas>;

// Copies small textures into a few large layer textures so that draws of
// different textures share one state and merge into one draw call. Placing
// and copying run on the main thread; the pools read a texture's region
// while recording, and use it only once it is ready.
class TextureAtlas
{
public:
    // An 8192² layer is 256 MB of video memory: growth stops here, and a
    // texture that no longer fits is drawn from its own texture.
    static constexpr size_t MaxLayersPerGroup = 4;
    static constexpr int SmoothBorder = 4;

    struct FreeRect
    {
        int x{ 0 };
        int y{ 0 };
        int width{ 0 };
        int height{ 0 };
        int layer{ 0 };

        int64_t area() const { return static_cast<int64_t>(width) * height; }
        bool operator<(const FreeRect& other) const;
        bool operator==(const FreeRect& other) const = default;
    };

    // The size is capped by maxSize (the "maxAtlasSize" setting by default).
    TextureAtlas(uint32_t type, int size, bool createLinearLayer, int maxSize = -1);
    ~TextureAtlas();

    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    // Any thread: the size test alone.
    bool canAdd(const Texture& texture) const;
    void addTexture(const TexturePtr& texture);
    void flush();
    void removeTexture(uint32_t textureId, bool smooth);
    std::string getStats() const;

    // Any thread: the texture's region in this atlas while it still holds the texture.
    const TextureRegion* findRegion(const Texture& texture) const;
    // Any thread: where the texture is drawn from now; not in the atlas until copied.
    AtlasPlacement placementOf(const Texture& texture) const;

    uint32_t getType() const { return m_type; }
    // Main thread: changes whenever textures are copied into the layers.
    uint64_t getContentVersion() const { return m_contentVersion; }
    Size getSize() const { return { m_width, m_height }; }
    size_t getLayerCount(int group) const { return m_groups[group].layers.size(); }
    std::vector<FreeRect> getFreeRects(int group) const;

private:
    struct Layer
    {
        FrameBufferPtr frameBuffer;
        // None without a GL context: the layer then only keeps its books.
        std::vector<TextureRegion*> pending;
    };

    struct FilterGroup
    {
        std::vector<Layer> layers;
        std::set<FreeRect> freeRects;
        std::map<int64_t, std::set<FreeRect>> freeRectsByArea;
        absl::flat_hash_map<uint64_t, std::vector<std::unique_ptr<TextureRegion>>> inactive;
    };

    static uint64_t sizeKey(int width, int height) { return static_cast<uint64_t>(static_cast<uint32_t>(width)) << 32 | static_cast<uint32_t>(height); }
    bool createLayer(int group);
    void insertFree(FilterGroup& group, const FreeRect& rect);
    void eraseFree(FilterGroup& group, const FreeRect& rect);
    bool reuseInactive(const TexturePtr& texture, int group);
    void flushLayer(Layer& layer, int group);
    Texture* layerTexture(const Layer& layer) const;

    uint32_t m_type;
    int m_width;
    int m_height;
    FilterGroup m_groups[2];
    absl::flat_hash_map<uint32_t, std::unique_ptr<TextureRegion>> m_cachedRegions;
    uint64_t m_contentVersion{ 0 };
};
