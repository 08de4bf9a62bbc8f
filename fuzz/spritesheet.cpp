#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string_view>

#include <client/things/spritesheet.h>
#include <client/things/spritesheetdecoder.h>

// A sprite sheet file of any bytes: it decodes into the picture or throws,
// with the decoder's dictionary bounded whatever the header says.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::unique_ptr<uint8_t[]> pixels(new uint8_t[SpriteSheet::PixelBytes]);
    try {
        SpriteSheetDecoder::decode(std::string_view(reinterpret_cast<const char*>(data), size), pixels.get());
    } catch (const std::exception&) {
    }
    return 0;
}
