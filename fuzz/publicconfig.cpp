// config.ini reader fuzz target. Invariant: any text leaves the atlas cap at
// its floor or above and the key namespace a UUID, and never throws.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <framework/core/publicconfigreader.h>
#include <framework/core/uuid.h>
#include <framework/stdext/logger.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        g_logger.setLevel(Fw::LogFatal);
        return true;
    }();
    (void)quiet;

    PublicConfig config;
    PublicConfigReader(config, "config.ini").read(std::string_view(reinterpret_cast<const char*>(data), size));
    if (config.maxAtlasSize < PublicConfig::MinMaxAtlasSize || !Uuid::fromString(config.keyNamespace))
        std::abort();
    return 0;
}
