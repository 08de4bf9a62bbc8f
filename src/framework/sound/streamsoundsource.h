#pragma once

#include <array>

#include <framework/sound/soundsource.h>

// Plays a file without decoding it whole: four buffers queued on the OpenAL
// source, each refilled with the next chunk as OpenAL finishes it. Looping
// rewinds the file; OpenAL's own looping stays off.
class StreamSoundSource : public SoundSource
{
public:
    static constexpr int BufferCount = 4;
    static constexpr int ChunkSize = 102400;
    // Reads of a picked mono channel are twice a chunk, so that the halved
    // output is again one chunk.
    static constexpr int ScratchSize = 2 * ChunkSize;

    StreamSoundSource();
    ~StreamSoundSource() override;

    // A play asked for before the file arrived starts now.
    void setFile(const SoundFilePtr& file);
    // 0 keeps the file's channels; 1 the left of 16-bit stereo, other values the right.
    void setMonoChannel(int32_t channel) { m_monoChannel = channel; }
    // Opens the file synchronously; a refused file is logged.
    void loadFile(const std::string& fileName);

    void play() override;
    void stop() override;
    // The request to play, while there is an OpenAL source to play it on.
    bool isPlaying() override { return m_playing && hasLiveSource(); }
    void setLooping(bool looping) override;
    void update() override;

    const SoundFilePtr& getSoundFile() const { return m_soundFile; }
    const std::array<SoundBufferPtr, BufferCount>& getBuffers() const { return m_buffers; }
    bool hasEnded() const { return m_ended; }
    bool isWaitingForFile() const { return m_pendingPlay; }

    // One refill of a buffer: decodes the next chunk into it and queues it.
    // True while whole chunks keep coming.
    bool fillBuffer(uint32_t bufferId);

private:
    void queueBuffers();
    void unqueueBuffers();

    SoundFilePtr m_soundFile;
    std::array<SoundBufferPtr, BufferCount> m_buffers;
    int32_t m_monoChannel{ 0 };
    bool m_streamLooping{ false };
    bool m_playing{ false };
    bool m_ended{ false };
    bool m_pendingPlay{ false };
};
