// A stream's buffer refill (decode one 102,400-byte chunk into the shared
// scratch area, upload it, queue it) against decoding the same Ogg data with
// vorbisfile alone into a buffer of the same size: the floor is the decode,
// which a refill cannot avoid; the refill adds one upload and no allocation.
#include <benchmark/benchmark.h>

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <vorbis/vorbisfile.h>

#include <framework/sound/streamsoundsource.h>

#include "framework/sound/oggfixture.h"

namespace
{
    const std::string& benchOgg()
    {
        static const std::string bytes = soundtest::makeOgg({ .channels = 2, .rate = 44100, .frames = 44100 * 4 });
        return bytes;
    }

    struct MemoryOgg
    {
        const std::string* bytes;
        size_t pos = 0;
    };

    size_t memoryRead(void* out, size_t size, size_t count, void* source)
    {
        auto* ogg = static_cast<MemoryOgg*>(source);
        const size_t n = std::min(size * count, ogg->bytes->size() - ogg->pos);
        std::memcpy(out, ogg->bytes->data() + ogg->pos, n);
        ogg->pos += n;
        return size ? n / size : 0;
    }

    int memorySeek(void* source, ogg_int64_t offset, int whence)
    {
        auto* ogg = static_cast<MemoryOgg*>(source);
        const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(ogg->pos) : static_cast<int64_t>(ogg->bytes->size());
        const int64_t target = base + offset;
        if (target < 0 || target > static_cast<int64_t>(ogg->bytes->size()))
            return -1;
        ogg->pos = static_cast<size_t>(target);
        return 0;
    }

    long memoryTell(void* source) { return static_cast<long>(static_cast<MemoryOgg*>(source)->pos); }

    struct NullDevice
    {
        NullDevice()
        {
            setenv("ALSOFT_DRIVERS", "null", 0);
            device = alcOpenDevice(nullptr);
            context = device ? alcCreateContext(device, nullptr) : nullptr;
            alcMakeContextCurrent(context);
        }
        ~NullDevice()
        {
            alcMakeContextCurrent(nullptr);
            if (context)
                alcDestroyContext(context);
            if (device)
                alcCloseDevice(device);
        }
        ALCdevice* device;
        ALCcontext* context;
    };
}

static void BM_StreamRefill(benchmark::State& state)
{
    NullDevice openal;
    if (!openal.context) {
        state.SkipWithError("no OpenAL device");
        return;
    }
    {
        const auto stream = std::make_shared<StreamSoundSource>();
        stream->setFile(SoundFile::fromStream(std::make_shared<FileStream>("bench.ogg", benchOgg())));
        stream->setLooping(true);
        const auto buffer = std::make_shared<SoundBuffer>();
        for (auto _ : state) {
            benchmark::DoNotOptimize(stream->fillBuffer(buffer->getBufferId()));
            // The source never plays: detaching takes the buffer back.
            alSourcei(stream->getSourceId(), AL_BUFFER, 0);
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * StreamSoundSource::ChunkSize);
        state.counters["target_ratio"] = 1.2;
    }
}
BENCHMARK(BM_StreamRefill);

static void BM_StreamRefill_Baseline(benchmark::State& state)
{
    MemoryOgg source{ &benchOgg() };
    OggVorbis_File file;
    const ov_callbacks callbacks = { memoryRead, memorySeek, nullptr, memoryTell };
    if (ov_open_callbacks(&source, &file, nullptr, 0, callbacks) != 0) {
        state.SkipWithError("vorbisfile refused the data");
        return;
    }
    std::vector<char> out(StreamSoundSource::ChunkSize);
    for (auto _ : state) {
        int got = 0;
        while (got < StreamSoundSource::ChunkSize) {
            int bitstream = 0;
            const long n = ov_read(&file, out.data() + got, StreamSoundSource::ChunkSize - got, 0, 2, 1, &bitstream);
            if (n <= 0) {
                ov_pcm_seek(&file, 0);
                continue;
            }
            got += static_cast<int>(n);
        }
        benchmark::DoNotOptimize(out.data());
    }
    ov_clear(&file);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * StreamSoundSource::ChunkSize);
}
BENCHMARK(BM_StreamRefill_Baseline);
