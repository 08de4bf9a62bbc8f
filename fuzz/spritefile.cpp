#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include <client/things/spritefiledecoder.h>
#include <framework/core/filestream.h>

// A sprite file of any bytes: each sprite of its table decodes or throws,
// and never touches a byte outside the file or the picture; painted onto a
// canvas, at a place that may reach past it, it never touches a byte outside
// the canvas.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FileStream stream("fuzz.spr", std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        stream.getU32();
        const uint16_t count = stream.getU16();
        // The first byte picks the pixel form, so both are reached; the
        // second a place that may reach past any edge of the canvas.
        const SpriteFileDecoder::Format format{ stream.tell(), 32, (data[0] & 1) != 0 };
        const Point at(int(data[1] & 0x0f) * 2 - 16, int(data[1] >> 4) * 2 - 16);
        Image canvas(Size(40, 40), 4);
        for (uint32_t id = 0; id <= count && id < 64; ++id) {
            try {
                SpriteFileDecoder::decode(stream, id, format);
                SpriteFileDecoder::paint(stream, id, format, canvas, at);
                SpriteFileDecoder::paint(stream, id, format, canvas, Point(4, 4));
            } catch (const std::exception&) {
            }
        }
    } catch (const std::exception&) {
    }
    return 0;
}
