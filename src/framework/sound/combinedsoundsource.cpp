#include "combinedsoundsource.h"

CombinedSoundSource::CombinedSoundSource() : SoundSource(Combined) {}

CombinedSoundSource::~CombinedSoundSource() { m_sources.clear(); }

void CombinedSoundSource::play()
{
    for (const auto& source : m_sources)
        source->play();
}

void CombinedSoundSource::stop()
{
    for (const auto& source : m_sources)
        source->stop();
}

bool CombinedSoundSource::isActive()
{
    for (const auto& source : m_sources)
        if (source->isActive())
            return true;
    return false;
}

bool CombinedSoundSource::isPlaying()
{
    for (const auto& source : m_sources)
        if (source->isPlaying())
            return true;
    return false;
}

void CombinedSoundSource::setLooping(bool looping)
{
    m_looping = looping;
    for (const auto& source : m_sources)
        source->setLooping(looping);
}

void CombinedSoundSource::setRelative(bool relative)
{
    m_relative = relative;
    for (const auto& source : m_sources)
        source->setRelative(relative);
}

void CombinedSoundSource::setReferenceDistance(float distance)
{
    for (const auto& source : m_sources)
        source->setReferenceDistance(distance);
}

void CombinedSoundSource::setGain(float gain)
{
    m_gain = gain;
    for (const auto& source : m_sources)
        source->setGain(gain);
}

void CombinedSoundSource::setPitch(float pitch)
{
    m_pitch = pitch;
    for (const auto& source : m_sources)
        source->setPitch(pitch);
}

void CombinedSoundSource::setPosition(const Point& position)
{
    m_position = position;
    for (const auto& source : m_sources)
        source->setPosition(position);
}

void CombinedSoundSource::setVelocity(const Point& velocity)
{
    m_velocity = velocity;
    for (const auto& source : m_sources)
        source->setVelocity(velocity);
}

void CombinedSoundSource::setFading(FadeState state, float fadeTime)
{
    for (const auto& source : m_sources)
        source->setFading(state, fadeTime);
}

void CombinedSoundSource::setEffect(const SoundEffectPtr& effect)
{
    for (const auto& source : m_sources)
        source->setEffect(effect);
}

void CombinedSoundSource::removeEffect()
{
    for (const auto& source : m_sources)
        source->removeEffect();
}

void CombinedSoundSource::update()
{
    for (const auto& source : m_sources)
        source->update();
}
