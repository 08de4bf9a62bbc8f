#include "streamsoundsource.h"

#include <AL/al.h>

#include <cstring>
#include <vector>

#include <framework/core/resourcemanager.h>
#include <framework/sound/alerrortext.h>
#include <framework/stdext/logger.h>

namespace
{
    // Every stream reads into this one area: all of them run on the logic thread.
    char* scratchArea()
    {
        static std::vector<char> scratch(StreamSoundSource::ScratchSize, 0);
        return scratch.data();
    }
}

StreamSoundSource::StreamSoundSource()
{
    m_kind = Streamed;
    for (auto& buffer : m_buffers)
        buffer = std::make_shared<SoundBuffer>();
}

StreamSoundSource::~StreamSoundSource()
{
    StreamSoundSource::stop();
    for (auto& buffer : m_buffers)
        buffer.reset();
    m_soundFile.reset();
}

void StreamSoundSource::setFile(const SoundFilePtr& file)
{
    m_soundFile = file;
    if (m_pendingPlay) {
        m_pendingPlay = false;
        if (m_playing)
            play();
    }
}

void StreamSoundSource::loadFile(const std::string& fileName)
{
    const std::string path = g_resources.resolvePath(ResourceManager::guessFilePath(fileName, "ogg"));
    const SoundFilePtr file = SoundFile::loadFile(path);
    if (!file) {
        g_logger.error("Unable to load sound file '{}'", path);
        return;
    }
    setFile(file);
}

void StreamSoundSource::play()
{
    m_playing = true;
    if (!m_soundFile) {
        m_pendingPlay = true;
        return;
    }
    if (m_ended) {
        m_soundFile->reset();
        m_ended = false;
    }
    queueBuffers();
    SoundSource::play();
}

void StreamSoundSource::stop()
{
    m_playing = false;
    if (m_pendingPlay)
        return;
    SoundSource::stop();
    unqueueBuffers();
}

void StreamSoundSource::setLooping(bool looping)
{
    m_streamLooping = looping;
    m_looping = looping;
    if (hasLiveSource())
        alSourcei(m_sourceId, AL_LOOPING, AL_FALSE);
}

void StreamSoundSource::queueBuffers()
{
    if (!hasLiveSource())
        return;
    ALint queued = 0;
    alGetSourcei(m_sourceId, AL_BUFFERS_QUEUED, &queued);
    for (int i = 0; i < BufferCount - queued; ++i)
        if (!fillBuffer(m_buffers[i]->getBufferId()))
            break;
}

void StreamSoundSource::unqueueBuffers()
{
    if (!hasLiveSource())
        return;
    ALint queued = 0;
    alGetSourcei(m_sourceId, AL_BUFFERS_QUEUED, &queued);
    for (int i = 0; i < queued; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(m_sourceId, 1, &buffer);
    }
}

bool StreamSoundSource::fillBuffer(uint32_t bufferId)
{
    if (m_pendingPlay || !m_soundFile || !hasLiveSource())
        return false;

    int32_t format = m_soundFile->getSampleFormat();
    const int want = m_monoChannel != 0 ? ScratchSize : ChunkSize;
    char* scratch = scratchArea();

    int got = std::max(m_soundFile->read(scratch, want), 0);
    while (got < want) {
        if (!m_streamLooping) {
            m_ended = true;
            break;
        }
        m_soundFile->reset();
        const int more = m_soundFile->read(scratch + got, want - got);
        if (more <= 0) {
            // Nothing after a rewind: the file is empty or broken, and looping
            // would refill forever. The stream ends instead.
            m_ended = true;
            break;
        }
        got += more;
    }

    if (got <= 0)
        return false;

    if (m_monoChannel != 0 && format == AL_FORMAT_STEREO16) {
        auto* samples = reinterpret_cast<int16_t*>(scratch);
        const int frames = got / 4;
        const int pick = m_monoChannel == 1 ? 0 : 1;
        for (int k = 0; k < frames; ++k)
            samples[k] = samples[2 * k + pick];
        got /= 2;
        format = AL_FORMAT_MONO16;
    }

    alGetError();
    alBufferData(bufferId, format, scratch, got, m_soundFile->getRate());
    ALenum error = alGetError();
    if (error != AL_NO_ERROR)
        g_logger.error("Unable to refill audio buffer for '{}': {}", m_soundFile->getName(), alErrorText(error));

    ALuint id = bufferId;
    alSourceQueueBuffers(m_sourceId, 1, &id);
    error = alGetError();
    if (error != AL_NO_ERROR)
        g_logger.error("Unable to queue audio buffer for '{}': {}", m_soundFile->getName(), alErrorText(error));

    return got >= ChunkSize && !m_ended;
}

void StreamSoundSource::update()
{
    if (m_pendingPlay)
        return;
    SoundSource::update();
    if (!hasLiveSource())
        return;

    ALint processed = 0;
    alGetSourcei(m_sourceId, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(m_sourceId, 1, &buffer);
        if (!fillBuffer(buffer))
            break;
    }

    if (isActive() || !m_playing)
        return;
    // A looping stream ends only when its file gave nothing after a rewind.
    if (m_ended) {
        stop();
        return;
    }
    if (processed == 0) {
        g_logger.traceError("audio buffer underrun");
        play();
    } else if (m_streamLooping)
        play();
}
