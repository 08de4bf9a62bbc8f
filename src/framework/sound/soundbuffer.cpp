#include "soundbuffer.h"

#include <AL/al.h>

#include <vector>

#include <framework/sound/alerrortext.h>
#include <framework/sound/audiogeneration.h>
#include <framework/sound/soundmanager.h>
#include <framework/stdext/logger.h>

SoundBuffer::SoundBuffer() : m_generation(audiogeneration::current())
{
    g_sounds.requireContext();
    ALuint id = 0;
    alGenBuffers(1, &id);
    m_bufferId = id;
}

SoundBuffer::~SoundBuffer()
{
    if (m_bufferId != 0 && isCurrent()) {
        const ALuint id = m_bufferId;
        alDeleteBuffers(1, &id);
    }
}

bool SoundBuffer::isCurrent() const { return m_generation == audiogeneration::current(); }

bool SoundBuffer::fillBuffer(const SoundFilePtr& file)
{
    if (!file)
        return false;
    const int32_t format = file->getSampleFormat();
    if (format == SoundFile::UndeterminedFormat) {
        g_logger.error("Unable to determine sample format for '{}'", file->getName());
        return false;
    }

    const int64_t size = file->getSize();
    if (size <= 0 || size > SoundFile::MaxDecodedSize) {
        g_logger.error("Unable to fill audio buffer data for '{}'", file->getName());
        return false;
    }
    std::vector<char> samples(static_cast<size_t>(size));
    if (file->read(samples.data(), static_cast<int>(size)) <= 0) {
        g_logger.error("Unable to fill audio buffer data for '{}'", file->getName());
        return false;
    }
    // The whole array goes up: a short read leaves a silent tail.
    return fillBuffer(format, samples.data(), static_cast<int>(size), file->getRate());
}

bool SoundBuffer::fillBuffer(int32_t format, const void* data, int size, int rate)
{
    if (!isCurrent())
        return false;
    alGetError();
    alBufferData(m_bufferId, format, data, size, rate);
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) {
        g_logger.error("Unable to fill audio buffer data: {}", alErrorText(error));
        return false;
    }
    return true;
}
