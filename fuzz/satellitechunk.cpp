// Satellite chunk fuzz target: any file bytes decompress to nothing or to
// data that the picture decoder either refuses or turns into an image whose
// pixels match its stated size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <client/map/satellitechunkdecoder.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The input is tried both as a whole chunk file and as a bare picture.
    for (const std::string& picture : { SatelliteChunkDecoder::decompress(bytes), std::string(bytes) }) {
        const ImagePtr image = SatelliteChunkDecoder::decodeBmp(picture);
        if (image && image->getPixels().size() != image->getPixelCount() * 4)
            std::abort();
    }
    return 0;
}
