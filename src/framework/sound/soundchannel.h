#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include <framework/core/point.h>
#include <framework/luaengine/luaobject.h>
#include <framework/sound/soundsource.h>

class SoundChannel;
using SoundChannelPtr = std::shared_ptr<SoundChannel>;

// A numbered lane of sound: one current source, a gain applied to what it
// starts, a switch, and a queue played in a shuffled, endless cycle.
class SoundChannel : public LuaObject
{
public:
    struct QueueEntry
    {
        std::string file;
        float fadeTime;
        float gain;
        float pitch;
    };

    // Seeds the shuffle of each enqueue; the system's random device unless
    // tests put a fixed one in place.
    using SeedSource = std::function<uint32_t()>;
    static void setSeedSource(SeedSource source);

    explicit SoundChannel(int32_t id) : m_id(id) {}
    ~SoundChannel() override;

    SoundSourcePtr play(const std::string& file, float fadeTime, float gain, float pitch);
    void stop(float fadeTime);
    void enqueue(const std::string& file, float fadeTime, float gain, float pitch);
    void update();

    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    void setGain(float gain);
    float getGain() const { return m_gain; }
    void setPitch(float pitch);
    float getPitch() const { return m_pitch; }
    void setPosition(const Point& position);
    const Point& getPosition() const { return m_position; }
    int32_t getId() const { return m_id; }

    const SoundSourcePtr& getCurrentSource() const { return m_currentSource; }
    const std::deque<QueueEntry>& getQueue() const { return m_queue; }

private:
    std::deque<QueueEntry> m_queue;
    SoundSourcePtr m_currentSource;
    bool m_enabled{ true };
    int32_t m_id;
    float m_gain{ 1.0f };
    float m_pitch{ 1.0f };
    Point m_position;
};
