#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include <client/things/spritefiledecoder.h>
#include <framework/core/filestream.h>

// A sprite file of any bytes: each sprite of its table decodes or throws,
// and never touches a byte outside the file or the picture.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FileStream stream("fuzz.spr", std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        stream.getU32();
        const uint16_t count = stream.getU16();
        // The first byte picks the pixel form, so both are reached.
        const SpriteFileDecoder::Format format{ stream.tell(), 32, (data[0] & 1) != 0 };
        for (uint32_t id = 0; id <= count && id < 64; ++id) {
            try {
                SpriteFileDecoder::decode(stream, id, format);
            } catch (const std::exception&) {
            }
        }
    } catch (const std::exception&) {
    }
    return 0;
}
