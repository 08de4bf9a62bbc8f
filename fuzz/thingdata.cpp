// Reads arbitrary bytes as a thing-data file. The first byte picks the
// version band and the features the reader follows; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <client/base/gamefeatures.h>
#include <client/things/thingtypemanager.h>
#include <framework/core/filestream.h>
#include <framework/stdext/exception.h>

namespace
{
    // One client version of each band of attribute codes.
    constexpr uint16_t Versions[] = { 710, 740, 755, 780, 860, 1000, 1057, 1098 };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const bool started = (g_things.init(), true);
    (void)started;

    const uint8_t choice = data[0];
    g_gameFeatures.storeClientVersion(Versions[choice % 8]);
    g_gameFeatures.setFeature(Bsq::GameSpritesU32, choice & 0x08);
    g_gameFeatures.setFeature(Bsq::GameEnhancedAnimations, choice & 0x10);
    g_gameFeatures.setFeature(Bsq::GameIdleAnimations, choice & 0x20);
    g_gameFeatures.setFeature(Bsq::GameNegativeOffset, choice & 0x40);

    FileStream stream("fuzz.dat", std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    try {
        g_things.readDat(stream);
    } catch (const stdext::exception&) {
    }
    if (stream.tell() > stream.size())
        __builtin_trap();
    return 0;
}
