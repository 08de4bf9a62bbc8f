#include "soundchannel.h"

#include <algorithm>
#include <random>

#include <framework/sound/soundmanager.h>

namespace
{
    SoundChannel::SeedSource& seedSource()
    {
        static SoundChannel::SeedSource source;
        return source;
    }

    uint32_t shuffleSeed()
    {
        if (const auto& source = seedSource())
            return source();
        return std::random_device{}();
    }
}

void SoundChannel::setSeedSource(SeedSource source) { seedSource() = std::move(source); }

SoundChannel::~SoundChannel()
{
    m_currentSource.reset();
    m_queue.clear();
}

SoundSourcePtr SoundChannel::play(const std::string& file, float fadeTime, float gain, float pitch)
{
    if (!g_sounds.isAudioEnabled() || !m_enabled)
        return nullptr;
    if (m_currentSource)
        m_currentSource->stop();
    m_currentSource = g_sounds.play(file, fadeTime, gain * m_gain, pitch);
    if (m_currentSource)
        m_currentSource->setChannel(static_cast<uint8_t>(m_id & 0xff));
    return m_currentSource;
}

void SoundChannel::stop(float fadeTime)
{
    m_queue.clear();
    SoundSourcePtr spare;
    if (m_currentSource) {
        if (fadeTime > 0.0f) {
            m_currentSource->setFading(SoundSource::FadeOut, fadeTime);
            spare = m_currentSource;
        } else {
            m_currentSource->stop();
            m_currentSource.reset();
        }
    }
    g_sounds.stopChannelSources(m_id, spare);
}

void SoundChannel::enqueue(const std::string& file, float fadeTime, float gain, float pitch)
{
    if (gain == 0.0f)
        gain = 1.0f;
    m_queue.push_back({ g_sounds.resolveSoundFile(file), fadeTime, gain, pitch });
    std::mt19937 engine(shuffleSeed());
    std::shuffle(m_queue.begin(), m_queue.end(), engine);
}

void SoundChannel::update()
{
    if (m_currentSource && !m_currentSource->isPlaying())
        m_currentSource.reset();

    if (!m_currentSource && !m_queue.empty() && g_sounds.isAudioEnabled() && m_enabled) {
        QueueEntry entry = m_queue.front();
        m_queue.pop_front();
        m_queue.push_back(entry);
        play(entry.file, entry.fadeTime, entry.gain, entry.pitch);
    }
}

void SoundChannel::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    if (enabled) {
        m_enabled = true;
        update();
        return;
    }
    m_enabled = false;
    if (m_currentSource) {
        m_currentSource->stop();
        m_currentSource.reset();
    }
    g_sounds.stopChannelSources(m_id, nullptr);
}

void SoundChannel::setGain(float gain)
{
    if (m_currentSource)
        m_currentSource->setGain(gain);
    m_gain = gain;
}

void SoundChannel::setPitch(float pitch)
{
    if (m_currentSource)
        m_currentSource->setPitch(pitch);
    m_pitch = pitch;
}

void SoundChannel::setPosition(const Point& position)
{
    if (m_currentSource)
        m_currentSource->setPosition(position);
    m_position = position;
}
