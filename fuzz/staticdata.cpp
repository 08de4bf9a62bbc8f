// Static-data files through the catalogue loader: a file gives its races or
// is refused.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <google/protobuf/stubs/logging.h>

#include <client/things/catalogueloader.h>
#include <framework/stdext/exception.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The runtime's own complaints (text that is not UTF-8) are not findings.
    static const bool quiet = (google::protobuf::SetLogHandler(nullptr), true);
    (void)quiet;
    try {
        const std::vector<RaceType> races = CatalogueLoader::readRaces(std::string_view(reinterpret_cast<const char*>(data), size));
        // Each race is one record of the file, so there cannot be more than its bytes.
        if (races.size() > size)
            __builtin_trap();
    } catch (const stdext::exception&) {
    }
    return 0;
}
