// Satellite chunk name fuzz target: a name is refused or gives a key inside
// the accepted levels and floors.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <client/map/satellitechunkfile.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view name(reinterpret_cast<const char*>(data), size);
    const auto file = SatelliteChunkFile::fromName("dir", name);
    if (file && (file->key.z < 0 || file->key.z > 15 || (file->key.lod != 16 && file->key.lod != 32 && file->key.lod != 64)))
        std::abort();
    return 0;
}
