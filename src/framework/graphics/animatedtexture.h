#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include <framework/core/timer.h>

#include "texture.h"

class AnimatedTexture;
using AnimatedTexturePtr = std::shared_ptr<AnimatedTexture>;

// A texture of timed frames, each a texture of its own. The texture manager's
// main-thread poll alone advances the shared frame; users that want a phase
// of their own (particles, widgets) keep it themselves and call `get`.
class AnimatedTexture : public Texture
{
public:
    AnimatedTexture(const Size& size, const std::vector<ImagePtr>& frames, std::vector<uint16_t> delays, uint16_t playCount);
    ~AnimatedTexture() override;

    void create() override;
    void buildHardwareMipmaps() override;
    void setSmooth(bool smooth) override;
    void setRepeat(bool repeat) override;
    bool isAnimatedTexture() const override { return true; }
    void allowAtlas() override;

    // The shared phase: advanced by the texture manager's poll only.
    void update();
    // A private phase: the caller's index and timer; play counts do not apply.
    TexturePtr get(uint32_t& frameIndex, Timer& timer) const;
    TexturePtr getCurrentFrame() const;

    void setOnMap(bool onMap) { m_onMap.store(onMap, std::memory_order_relaxed); }
    bool isOnMap() const { return m_onMap.load(std::memory_order_relaxed); }
    void restart();

    uint32_t getFrameCount() const { return static_cast<uint32_t>(m_frames.size()); }
    const std::vector<TexturePtr>& getFrames() const { return m_frames; }
    const std::vector<uint16_t>& getDelays() const { return m_delays; }
    uint32_t getPlayCount() const { return m_playCount; }
    uint32_t getCurrentFrameIndex() const { return m_currentFrame.load(std::memory_order_acquire); }
    uint32_t getCompletedPlays() const;
    bool isFinished() const;

private:
    void forEachFrameOnMainThread(std::function<void(Texture&)> work);

    std::vector<TexturePtr> m_frames;
    std::vector<uint16_t> m_delays;
    std::atomic<bool> m_onMap{ false };
    std::atomic<uint32_t> m_currentFrame{ 0 };
    uint32_t m_completedPlays{ 0 };
    uint32_t m_playCount{ 0 };
    Timer m_timer;
    // The poll (main thread) and a restart (logic thread) both move the phase.
    mutable std::mutex m_phaseLock;
};
