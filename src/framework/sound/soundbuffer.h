#pragma once

#include <cstdint>
#include <memory>

#include <framework/sound/soundfile.h>

class SoundBuffer;
using SoundBufferPtr = std::shared_ptr<SoundBuffer>;

// One OpenAL buffer, generated with the object and deleted with it (unless
// the device it was made on has been closed since).
class SoundBuffer
{
public:
    SoundBuffer();
    ~SoundBuffer();

    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    // Decodes the whole file into the buffer.
    bool fillBuffer(const SoundFilePtr& file);
    // Uploads raw PCM.
    bool fillBuffer(int32_t format, const void* data, int size, int rate);

    uint32_t getBufferId() const { return m_bufferId; }
    // False once the device the buffer was made on is gone.
    bool isCurrent() const;

private:
    uint32_t m_bufferId{ 0 };
    uint32_t m_generation;
};
