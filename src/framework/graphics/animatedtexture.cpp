#include "animatedtexture.h"

#include <framework/core/eventdispatcher.h>

#include "drawpoolmanager.h"

AnimatedTexture::AnimatedTexture(const Size& size, const std::vector<ImagePtr>& frames, std::vector<uint16_t> delays, uint16_t playCount)
{
    if (!setupSize(size))
        return;
    m_frames.reserve(frames.size());
    for (const ImagePtr& image : frames)
        m_frames.push_back(std::make_shared<Texture>(image, false, false));
    setFlag(HardwareMipmaps, false);
    m_delays = std::move(delays);
    // A frame without a delay of its own shows for none.
    m_delays.resize(m_frames.size(), 0);
    m_playCount = playCount;
    m_timer.restart();
}

AnimatedTexture::~AnimatedTexture()
{
    // The name is the current frame's; the frame deletes it.
    adoptId(0);
}

void AnimatedTexture::create()
{
    if (m_frames.empty())
        return;
    const TexturePtr current = getCurrentFrame();
    if (current && current->getId() != 0)
        return;
    for (const TexturePtr& frame : m_frames)
        frame->create();
}

void AnimatedTexture::forEachFrameOnMainThread(std::function<void(Texture&)> work)
{
    // Always posted, so that the frames change together in the main loop.
    TexturePtr self = weak_from_this().lock();
    if (!self) {
        if (onMainThreadNow())
            for (const TexturePtr& frame : m_frames)
                work(*frame);
        return;
    }
    g_graphicsDispatcher.addEvent([self, work = std::move(work)] {
        for (const TexturePtr& frame : static_cast<AnimatedTexture&>(*self).m_frames)
            work(*frame);
    });
}

void AnimatedTexture::buildHardwareMipmaps()
{
    if (hasMipmaps())
        return;
    setFlag(HardwareMipmaps, true);
    forEachFrameOnMainThread([](Texture& frame) { frame.buildHardwareMipmaps(); });
}

void AnimatedTexture::setSmooth(bool smooth)
{
    setFlag(Smooth, smooth);
    forEachFrameOnMainThread([smooth](Texture& frame) { frame.setSmooth(smooth); });
}

void AnimatedTexture::setRepeat(bool repeat)
{
    setFlag(Repeat, repeat);
    forEachFrameOnMainThread([repeat](Texture& frame) { frame.setRepeat(repeat); });
}

void AnimatedTexture::allowAtlas()
{
    for (const TexturePtr& frame : m_frames)
        frame->allowAtlas();
}

void AnimatedTexture::update()
{
    if (m_frames.empty())
        return;
    {
        const std::lock_guard guard(m_phaseLock);
        if (m_timer.isStopped())
            return;
        uint32_t current = m_currentFrame.load(std::memory_order_relaxed);
        if (getId() != 0) {
            if (m_timer.ticksElapsed() < m_delays[current])
                return;
            m_timer.restart();
            if (++current >= m_frames.size()) {
                current = 0;
                if (m_playCount != 0 && ++m_completedPlays == m_playCount)
                    m_timer.stop();
            }
            m_currentFrame.store(current, std::memory_order_release);
        }
        adoptId(m_frames[current]->getId());
    }
    g_atlas.repaint(isOnMap() ? DrawPoolType::MAP : DrawPoolType::FOREGROUND);
}

TexturePtr AnimatedTexture::get(uint32_t& frameIndex, Timer& timer) const
{
    if (m_frames.empty())
        return nullptr;
    if (frameIndex >= m_frames.size())
        frameIndex = 0;
    if (timer.ticksElapsed() >= m_delays[frameIndex]) {
        timer.restart();
        if (++frameIndex >= m_frames.size())
            frameIndex = 0;
    }
    return m_frames[frameIndex];
}

TexturePtr AnimatedTexture::getCurrentFrame() const
{
    if (m_frames.empty())
        return nullptr;
    return m_frames[std::min<size_t>(m_currentFrame.load(std::memory_order_acquire), m_frames.size() - 1)];
}

void AnimatedTexture::restart()
{
    const std::lock_guard guard(m_phaseLock);
    m_currentFrame.store(0, std::memory_order_release);
    m_completedPlays = 0;
    m_timer.restart();
}

uint32_t AnimatedTexture::getCompletedPlays() const
{
    const std::lock_guard guard(m_phaseLock);
    return m_completedPlays;
}

bool AnimatedTexture::isFinished() const
{
    const std::lock_guard guard(m_phaseLock);
    return m_timer.isStopped();
}
