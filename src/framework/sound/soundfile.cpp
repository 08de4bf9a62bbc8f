#include "soundfile.h"

#include <AL/al.h>

#include <cstring>

#include <framework/core/resourcemanager.h>
#include <framework/sound/oggsoundfile.h>
#include <framework/stdext/exception.h>

namespace
{
    // The first page of an Ogg stream: capture pattern, version 0 and the
    // beginning-of-stream flag.
    bool startsWithOggPage(const uint8_t (&header)[6])
    {
        return std::memcmp(header, "OggS", 4) == 0 && header[4] == 0 && (header[5] & 0x02) != 0;
    }

    // The decoder for a stream by its first bytes. The size and the header
    // are checked before the body is read into memory, so a huge or foreign
    // file costs one short read.
    SoundFilePtr decoderFor(const FileStreamPtr& stream, std::string_view nameForErrors)
    {
        if (stream->size() > SoundFile::MaxFileSize)
            throw SoundFile::TooLarge("sound file {} is larger than {} bytes", nameForErrors, SoundFile::MaxFileSize);
        uint8_t header[6] = {};
        const bool complete = stream->read(header, 1, sizeof(header)) == sizeof(header);
        stream->seek(0);
        if (!complete || !startsWithOggPage(header))
            throw stdext::exception("unknown sound file format {}", nameForErrors);
        stream->cache();

        auto ogg = std::make_shared<OggSoundFile>(stream);
        if (!ogg->prepareOgg())
            return nullptr;
        return ogg;
    }
}

SoundFilePtr SoundFile::loadFile(std::string_view fileName)
{
    FileStreamPtr file = g_resources.openFile(fileName);
    if (!file)
        throw stdext::exception("unable to open {}", fileName);
    return decoderFor(file, fileName);
}

SoundFilePtr SoundFile::fromStream(const FileStreamPtr& stream)
{
    if (!stream)
        return nullptr;
    return decoderFor(stream, stream->name());
}

int32_t SoundFile::getSampleFormat() const
{
    if (m_channels == 1 && m_bps == 8)
        return AL_FORMAT_MONO8;
    if (m_channels == 1 && m_bps == 16)
        return AL_FORMAT_MONO16;
    if (m_channels == 2 && m_bps == 8)
        return AL_FORMAT_STEREO8;
    if (m_channels == 2 && m_bps == 16)
        return AL_FORMAT_STEREO16;
    return UndeterminedFormat;
}
