#pragma once

#include <string>

namespace soundtest
{
    struct ToneSpec
    {
        int channels = 1;
        int rate = 44100;
        long frames = 4410;
        float amplitude = 0.5f;
        float frequency = 440.0f;
    };

    // An Ogg Vorbis file of a sine tone, encoded with libvorbis.
    std::string makeOgg(const ToneSpec& spec);
    // An Ogg stream whose pages hold something other than Vorbis.
    std::string makeNonVorbisOgg();
}
