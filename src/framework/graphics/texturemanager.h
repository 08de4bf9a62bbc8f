#pragma once

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <framework/core/size.h>

#include "animatedtexture.h"
#include "matrix3.h"

class ScheduledEvent;

// Turns file names into shared textures: a cache by resolved path, the list
// of animated textures the main loop advances, live reload of changed files,
// and the registry of texture-coordinate matrices that textures refer to by id.
class TextureManager
{
public:
    static constexpr int64_t AnimationStepMillis = 16;
    static constexpr int64_t CollectIdleMillis = 1500000;
    static constexpr int32_t LiveReloadMillis = 1000;

    void init();
    void terminate();

    // Any thread.
    TexturePtr getTexture(const std::string& fileName, bool smooth = false);
    void preload(const std::string& fileName, bool smooth = false) { getTexture(fileName, smooth); }
    // Builds a texture from a stream's bytes; not cached.
    TexturePtr loadTexture(std::istream& in);
    TexturePtr loadTexture(const uint8_t* data, size_t length);
    void clearCache();
    void liveReload();

    // Main thread: advances the animated textures at most every 16 ms.
    void poll();
    // Logic thread: drops what only the cache still holds and nobody fetched lately.
    void collect();

    uint16_t getMatrixId(const Size& size, bool upsideDown);
    const Matrix3* getMatrix(uint16_t id) const;

    size_t getCacheSize() const;
    size_t getAnimatedCount() const;
    bool isLiveReloading() const { return m_liveReloadEvent != nullptr; }

private:
    void reloadChanged();
    void addAnimated(const AnimatedTexturePtr& texture);

    std::unordered_map<std::string, TexturePtr> m_cache;
    std::vector<AnimatedTexturePtr> m_animatedTextures;
    std::shared_ptr<ScheduledEvent> m_liveReloadEvent;
    mutable std::shared_mutex m_lock;

    std::unordered_map<uint64_t, uint16_t> m_matrixIds;
    std::deque<Matrix3> m_matrices;
    mutable std::mutex m_matrixLock;

    int64_t m_lastAnimationUpdate{ 0 };
};

extern TextureManager g_textures;
