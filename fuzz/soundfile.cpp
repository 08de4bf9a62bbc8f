// Ogg data from the input through the sound-file reader: open, decode to the
// end, rewind and decode again.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <framework/sound/soundfile.h>
#include <framework/stdext/exception.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    SoundFilePtr file;
    try {
        file = SoundFile::fromStream(std::make_shared<FileStream>("fuzz.ogg", bytes));
    } catch (const stdext::exception&) {
        return 0;
    }
    if (!file)
        return 0;
    if (file->getSize() <= 0 || file->getChannels() <= 0 || file->getRate() <= 0)
        __builtin_trap();

    std::vector<char> chunk(8192);
    for (int pass = 0; pass < 2; ++pass) {
        int64_t total = 0;
        int got;
        while ((got = file->read(chunk.data(), static_cast<int>(chunk.size()))) > 0) {
            if (got > static_cast<int>(chunk.size()))
                __builtin_trap();
            total += got;
            // A damaged file may decode to more than it claimed; a bound keeps a run short.
            if (total > 64 * 1024 * 1024)
                break;
        }
        file->reset();
    }
    return 0;
}
