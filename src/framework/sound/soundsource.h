#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <framework/core/point.h>
#include <framework/luaengine/luaobject.h>
#include <framework/sound/soundbuffer.h>

class SoundEffect;
class SoundSource;
using SoundEffectPtr = std::shared_ptr<SoundEffect>;
using SoundSourcePtr = std::shared_ptr<SoundSource>;

// One playing voice over one OpenAL source: gain, pitch, position, looping,
// a fade of its own and a send to one reverb. Used on the logic thread.
class SoundSource : public LuaObject
{
public:
    enum FadeState : int32_t { FadeNone = 0, FadeIn = 1, FadeOut = 2 };
    enum Kind : uint8_t { Plain = 0, Streamed = 1, Combined = 2 };

    // Seconds since start-up; the fade clock. Tests put their own in place.
    using FadeClock = std::function<float()>;
    static void setFadeClock(FadeClock clock);
    static float fadeNow();

    static constexpr float DefaultReferenceDistance = 128.0f;

    SoundSource();
    ~SoundSource() override;

    virtual void play();
    virtual void stop();
    // False once OpenAL reports the source stopped, and for a source without
    // a live OpenAL name or whose state cannot be read.
    virtual bool isActive();
    virtual bool isPlaying() { return isActive(); }

    virtual void setLooping(bool looping);
    virtual void setRelative(bool relative);
    virtual void setReferenceDistance(float distance);
    virtual void setGain(float gain);
    virtual void setPitch(float pitch);
    virtual void setPosition(const Point& position);
    virtual void setVelocity(const Point& velocity);
    virtual void setRolloffFactor(float factor);
    virtual void setFading(FadeState state, float fadeTime);
    virtual void setEffect(const SoundEffectPtr& effect);
    virtual void removeEffect();
    // Advances a fade; the manager's poll calls it.
    virtual void update();

    void setBuffer(const SoundBufferPtr& buffer);
    void setName(const std::string& name) { m_name = name; }
    void setChannel(uint8_t channel) { m_channel = channel; }

    const std::string& getName() const { return m_name; }
    uint32_t getSourceId() const { return m_sourceId; }
    uint32_t getEffectSlotId() const { return m_effectSlotId; }
    uint8_t getChannel() const { return m_channel; }
    Kind getKind() const { return m_kind; }
    float getGain() const { return m_gain; }
    float getPitch() const { return m_pitch; }
    float getFadeStartTime() const { return m_fadeStartTime; }
    float getFadeTime() const { return m_fadeTime; }
    float getFadeGain() const { return m_fadeGain; }
    FadeState getFadeState() const { return m_fadeState; }
    bool isLooping() const { return m_looping; }
    bool isRelative() const { return m_relative; }
    const Point& getPosition() const { return m_position; }
    const Point& getVelocity() const { return m_velocity; }
    const SoundBufferPtr& getBuffer() const { return m_buffer; }

protected:
    // No OpenAL source of its own (combined sources).
    explicit SoundSource(Kind kind);
    // The OpenAL name, when it still belongs to the open device.
    bool hasLiveSource() const;

    float m_fadeStartTime{ 0.0f };
    float m_fadeTime{ 0.0f };
    float m_fadeGain{ 0.0f };
    float m_gain{ 1.0f };
    float m_pitch{ 1.0f };
    uint32_t m_effectSlotId{ 0 };
    FadeState m_fadeState{ FadeNone };
    uint32_t m_sourceId{ 0 };
    uint8_t m_channel{ 0 };
    bool m_looping{ false };
    bool m_relative{ false };
    Kind m_kind{ Plain };
    Point m_position;
    Point m_velocity;
    std::string m_name;
    SoundBufferPtr m_buffer;
    uint32_t m_generation;
};
