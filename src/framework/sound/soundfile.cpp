#include "soundfile.h"

#include <AL/al.h>

#include <cstring>

#include <framework/core/resourcemanager.h>
#include <framework/sound/oggsoundfile.h>
#include <framework/stdext/exception.h>

namespace
{
    // The decoder for a stream by its first four bytes; a file shorter than
    // four bytes matches nothing.
    SoundFilePtr decoderFor(const FileStreamPtr& stream, std::string_view nameForErrors)
    {
        stream->cache();
        char magic[4] = {};
        stream->read(magic, 4, 1);
        stream->seek(0);
        if (std::memcmp(magic, "OggS", 4) != 0)
            throw stdext::exception("unknown sound file format {}", nameForErrors);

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
