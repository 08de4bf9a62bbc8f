#pragma once

#include <vorbis/vorbisfile.h>

#include <framework/sound/soundfile.h>

// Ogg Vorbis through vorbisfile, reading the cached file stream.
class OggSoundFile : public SoundFile
{
public:
    explicit OggSoundFile(FileStreamPtr file);
    ~OggSoundFile() override;

    // Opens the decoder and fills channels, rate, bits and size; false (logged)
    // for anything that is not a Vorbis stream of a sane, non-empty length.
    bool prepareOgg();

    int read(void* buffer, int size) override;
    void reset() override;

private:
    OggVorbis_File m_vorbisFile;
    bool m_open{ false };
};
