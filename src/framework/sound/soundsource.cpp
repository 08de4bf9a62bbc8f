#include "soundsource.h"

#include <AL/al.h>
#include <AL/efx.h>

#include <algorithm>
#include <cmath>

#include <framework/sound/alerrortext.h>
#include <framework/sound/audiogeneration.h>
#include <framework/sound/soundeffect.h>
#include <framework/sound/soundmanager.h>
#include <framework/stdext/logger.h>
#include <framework/stdext/time.h>

namespace
{
    SoundSource::FadeClock& fadeClock()
    {
        static SoundSource::FadeClock clock;
        return clock;
    }

    // Part of a fade already done, 0..1; a fade without length is done.
    float fadeFraction(float elapsed, float fadeTime)
    {
        if (!(fadeTime > 0.0f))
            return 1.0f;
        const float fraction = elapsed / fadeTime;
        if (!std::isfinite(fraction))
            return 1.0f;
        return std::clamp(fraction, 0.0f, 1.0f);
    }
}

void SoundSource::setFadeClock(FadeClock clock) { fadeClock() = std::move(clock); }

float SoundSource::fadeNow()
{
    if (const auto& clock = fadeClock())
        return clock();
    return static_cast<float>(stdext::millis()) / 1000.0f;
}

SoundSource::SoundSource() : m_generation(audiogeneration::current())
{
    g_sounds.requireContext();
    ALuint id = 0;
    alGenSources(1, &id);
    m_sourceId = id;
    SoundSource::setReferenceDistance(DefaultReferenceDistance);
}

SoundSource::SoundSource(Kind kind) : m_kind(kind), m_generation(audiogeneration::current()) {}

SoundSource::~SoundSource()
{
    if (m_effectSlotId != 0)
        SoundSource::removeEffect();
    if (hasLiveSource()) {
        SoundSource::stop();
        const ALuint id = m_sourceId;
        alDeleteSources(1, &id);
    }
}

bool SoundSource::hasLiveSource() const { return m_sourceId != 0 && m_generation == audiogeneration::current(); }

void SoundSource::play()
{
    if (hasLiveSource())
        alSourcePlay(m_sourceId);
}

void SoundSource::stop()
{
    if (!hasLiveSource()) {
        m_buffer.reset();
        return;
    }
    alSourceStop(m_sourceId);
    if (m_buffer) {
        alSourcei(m_sourceId, AL_BUFFER, 0);
        m_buffer.reset();
    }
}

bool SoundSource::isActive()
{
    if (!hasLiveSource())
        return false;
    alGetError();
    ALint state = AL_PLAYING;
    alGetSourcei(m_sourceId, AL_SOURCE_STATE, &state);
    if (alGetError() != AL_NO_ERROR)
        return false;
    return state != AL_STOPPED;
}

void SoundSource::setLooping(bool looping)
{
    if (hasLiveSource())
        alSourcei(m_sourceId, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    m_looping = looping;
}

void SoundSource::setRelative(bool relative)
{
    if (hasLiveSource())
        alSourcei(m_sourceId, AL_SOURCE_RELATIVE, relative ? AL_TRUE : AL_FALSE);
    m_relative = relative;
}

void SoundSource::setReferenceDistance(float distance)
{
    if (hasLiveSource())
        alSourcef(m_sourceId, AL_REFERENCE_DISTANCE, distance);
}

void SoundSource::setGain(float gain)
{
    if (hasLiveSource())
        alSourcef(m_sourceId, AL_GAIN, gain);
    m_gain = gain;
}

void SoundSource::setPitch(float pitch)
{
    if (hasLiveSource())
        alSourcef(m_sourceId, AL_PITCH, pitch);
    m_pitch = pitch;
}

void SoundSource::setPosition(const Point& position)
{
    if (hasLiveSource())
        alSource3f(m_sourceId, AL_POSITION, static_cast<float>(position.x), static_cast<float>(position.y), 0.0f);
    m_position = position;
}

void SoundSource::setVelocity(const Point& velocity)
{
    if (hasLiveSource())
        alSource3f(m_sourceId, AL_VELOCITY, static_cast<float>(velocity.x), static_cast<float>(velocity.y), 0.0f);
    m_velocity = velocity;
}

void SoundSource::setRolloffFactor(float factor)
{
    if (hasLiveSource())
        alSourcef(m_sourceId, AL_ROLLOFF_FACTOR, factor);
}

void SoundSource::setFading(FadeState state, float fadeTime)
{
    const float now = fadeNow();
    if (!std::isfinite(fadeTime) || fadeTime < 0.0f)
        fadeTime = 0.0f;

    if (m_fadeState != FadeNone) {
        // The new fade goes on from where the running one stands.
        const float done = fadeFraction(now - m_fadeStartTime, m_fadeTime);
        if (m_fadeState == FadeIn)
            m_fadeStartTime = now - (1.0f - done) * fadeTime;
        else
            m_fadeStartTime = now - done * fadeTime;
    } else
        m_fadeStartTime = now;

    m_fadeGain = m_gain;
    m_fadeTime = fadeTime;
    m_fadeState = state;

    if (state == FadeIn)
        setGain(0.0f);
}

void SoundSource::update()
{
    if (m_fadeState == FadeNone)
        return;

    const float elapsed = fadeNow() - m_fadeStartTime;
    const bool running = m_fadeTime > 0.0f && elapsed < m_fadeTime;
    const float fraction = fadeFraction(elapsed, m_fadeTime);
    if (m_fadeState == FadeIn) {
        if (running) {
            setGain(fraction * m_fadeGain);
            return;
        }
        setGain(m_fadeGain);
        m_fadeState = FadeNone;
    } else if (m_fadeState == FadeOut) {
        if (running) {
            setGain((1.0f - fraction) * m_fadeGain);
            return;
        }
        // The gain from before the fade comes back for a later play.
        setGain(m_fadeGain);
        m_fadeState = FadeNone;
        stop();
    }
}

void SoundSource::setEffect(const SoundEffectPtr& effect)
{
    if (!effect || !hasLiveSource() || !effect->isCurrent())
        return;
    m_effectSlotId = effect->getSlotId();
    alGetError();
    alSource3i(m_sourceId, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(m_effectSlotId), 0, AL_FILTER_NULL);
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR)
        g_logger.error("Failed to set effect on source: {}", alErrorText(error));
}

void SoundSource::removeEffect()
{
    if (m_effectSlotId == 0)
        return;
    m_effectSlotId = 0;
    if (!hasLiveSource())
        return;
    alGetError();
    alSource3i(m_sourceId, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL);
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR)
        g_logger.error("Failed to remove effect on source: {}", alErrorText(error));
}

void SoundSource::setBuffer(const SoundBufferPtr& buffer)
{
    if (hasLiveSource() && buffer && buffer->isCurrent())
        alSourcei(m_sourceId, AL_BUFFER, static_cast<ALint>(buffer->getBufferId()));
    m_buffer = buffer;
}
