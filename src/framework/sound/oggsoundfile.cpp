#include "oggsoundfile.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include <framework/stdext/logger.h>

namespace
{
    // The callbacks run inside the C decoder: nothing may be thrown through it.
    size_t readCallback(void* buffer, size_t size, size_t count, void* source)
    {
        auto* file = static_cast<FileStream*>(source);
        if (size == 0 || size > std::numeric_limits<uint32_t>::max())
            return 0;
        try {
            const size_t blocks = std::min<size_t>(count, std::numeric_limits<uint32_t>::max() / size);
            return file->read(buffer, static_cast<uint32_t>(size), static_cast<uint32_t>(blocks));
        } catch (...) {
            return 0;
        }
    }

    int seekCallback(void* source, ogg_int64_t offset, int whence)
    {
        auto* file = static_cast<FileStream*>(source);
        try {
            int64_t target;
            switch (whence) {
                case SEEK_SET: target = offset; break;
                case SEEK_CUR: target = static_cast<int64_t>(file->tell()) + offset; break;
                case SEEK_END: target = static_cast<int64_t>(file->size()) + offset; break;
                default: return -1;
            }
            if (target < 0 || target > static_cast<int64_t>(file->size()))
                return -1;
            file->seek(static_cast<uint32_t>(target));
            return 0;
        } catch (...) {
            return -1;
        }
    }

    int closeCallback(void* source)
    {
        try {
            static_cast<FileStream*>(source)->close();
        } catch (...) {
        }
        return 0;
    }

    long tellCallback(void* source)
    {
        try {
            return static_cast<long>(static_cast<FileStream*>(source)->tell());
        } catch (...) {
            return -1;
        }
    }

    // Holes (a lost or damaged page) are skipped; this many in a row without
    // a sample in between end the read, so a file of nothing but damage cannot
    // keep the caller spinning.
    constexpr int MaxHolesInARow = 64;
}

OggSoundFile::OggSoundFile(FileStreamPtr file) : SoundFile(std::move(file))
{
    std::memset(&m_vorbisFile, 0, sizeof(m_vorbisFile));
}

OggSoundFile::~OggSoundFile()
{
    if (m_open)
        ov_clear(&m_vorbisFile);
}

bool OggSoundFile::prepareOgg()
{
    if (m_open || !m_file)
        return false;

    const ov_callbacks callbacks = { readCallback, seekCallback, closeCallback, tellCallback };
    if (ov_open_callbacks(m_file.get(), &m_vorbisFile, nullptr, 0, callbacks) != 0) {
        // A failed open leaves nothing to clear.
        g_logger.error("Ogg file not supported: {}", getName());
        return false;
    }
    m_open = true;

    const vorbis_info* info = ov_info(&m_vorbisFile, -1);
    if (!info || info->channels <= 0 || info->rate <= 0) {
        g_logger.error("Ogg file not supported: {}", getName());
        return false;
    }

    // 64 bits: samples x channels x 2 overflows 32 bits on long files.
    const ogg_int64_t samples = ov_pcm_total(&m_vorbisFile, -1);
    const int64_t channels = info->channels;
    if (samples <= 0 || samples > SoundFile::MaxDecodedSize / (channels * 2) || info->rate > std::numeric_limits<int32_t>::max()) {
        g_logger.error("Ogg file not supported: {} (decoded size out of range)", getName());
        return false;
    }

    m_channels = info->channels;
    m_rate = static_cast<int32_t>(info->rate);
    m_bps = 16;
    m_size = static_cast<int32_t>(samples * channels * 2);
    return true;
}

int OggSoundFile::read(void* buffer, int size)
{
    if (size <= 0 || !m_open)
        return 0;

    auto* out = static_cast<char*>(buffer);
    int remaining = size;
    int holes = 0;
    while (remaining > 0) {
        int bitstream = 0;
        const long got = ov_read(&m_vorbisFile, out, remaining, 0, 2, 1, &bitstream);
        if (got == OV_HOLE) {
            if (++holes > MaxHolesInARow)
                break;
            continue;
        }
        if (got <= 0)
            break;
        holes = 0;
        out += got;
        remaining -= static_cast<int>(got);
    }
    return size - remaining;
}

void OggSoundFile::reset()
{
    if (m_open)
        ov_pcm_seek(&m_vorbisFile, 0);
}
