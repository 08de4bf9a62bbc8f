#include "spritesheetdecoder.h"

#include <algorithm>
#include <memory>

#include <lzma.h>

#include <framework/core/byteorder.h>
#include <framework/stdext/exception.h>

#include "spritesheet.h"

namespace
{
    constexpr size_t HeaderBytes = 5;
    constexpr size_t UncompressedSizeBytes = 8;

    struct LzmaStreamEnd
    {
        void operator()(lzma_stream* stream) const { lzma_end(stream); }
    };

    [[noreturn]] void throwTruncated()
    {
        throw stdext::exception("sprite sheet header truncated");
    }
}

std::string_view SpriteSheetDecoder::decompress(std::string_view file)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
    const size_t size = file.size();
    size_t pos = 0;

    while (pos < size && bytes[pos] == 0)
        ++pos;
    pos += HeaderBytes;
    while (pos < size && (bytes[pos] & 0x80))
        ++pos;
    ++pos; // the size's last byte
    if (pos + 1 + 4 + UncompressedSizeBytes > size)
        throwTruncated();

    const uint8_t properties = bytes[pos++];
    lzma_options_lzma options{};
    options.lc = properties % 9;
    options.lp = (properties / 9) % 5;
    options.pb = properties / 45;
    // A dictionary beyond the decoded size is never used: bounding it keeps a
    // forged header from making the decoder allocate gigabytes.
    options.dict_size = std::clamp<uint32_t>(stdext::readLE<uint32_t>(bytes + pos), MinDictionarySize,
                                             static_cast<uint32_t>(DecodedLimit));
    options.preset_dict = nullptr;
    pos += 4 + UncompressedSizeBytes;

    const lzma_filter filters[] = { { LZMA_FILTER_LZMA1, &options }, { LZMA_VLI_UNKNOWN, nullptr } };
    lzma_stream stream = LZMA_STREAM_INIT;
    const lzma_ret init = lzma_raw_decoder(&stream, filters);
    if (init != LZMA_OK)
        throw stdext::exception("failed to initialize lzma raw decoder result: {}", static_cast<int>(init));
    const std::unique_ptr<lzma_stream, LzmaStreamEnd> guard(&stream);

    // One buffer per thread, reused: sheets load on several workers at once.
    thread_local const std::unique_ptr<uint8_t[]> output(new uint8_t[DecodedLimit]);
    stream.next_in = bytes + pos;
    stream.avail_in = size - pos;
    stream.next_out = output.get();
    stream.avail_out = DecodedLimit;
    if (lzma_code(&stream, LZMA_FINISH) != LZMA_STREAM_END)
        throw stdext::exception("LZMA decompression failed");
    return { reinterpret_cast<const char*>(output.get()), static_cast<size_t>(stream.total_out) };
}

void SpriteSheetDecoder::decode(std::string_view file, uint8_t* pixels)
{
    const std::string_view bitmap = decompress(file);
    const auto* decoded = reinterpret_cast<const uint8_t*>(bitmap.data());

    // The picture must lie inside what this stream decoded: the buffer is
    // reused, and bytes past it are an earlier sheet's.
    if (bitmap.size() < PixelOffsetField + 4)
        throw stdext::exception("sprite sheet image offset out of bounds");
    const uint64_t offset = stdext::readLE<uint32_t>(decoded + PixelOffsetField);
    if (offset + SpriteSheet::PixelBytes > bitmap.size())
        throw stdext::exception("sprite sheet image offset out of bounds");

    // Rows are stored bottom-up in B, G, R, A: each lands flipped and
    // swapped, magenta as transparent black. Whole pixels as little-endian
    // words (A, R, G, B from the top byte down) keep the loop free of branches.
    const uint8_t* source = decoded + offset;
    for (int row = 0; row < SpriteSheet::Side; ++row) {
        const uint8_t* in = source + size_t(SpriteSheet::Side - 1 - row) * SpriteSheet::RowBytes;
        uint8_t* out = pixels + size_t(row) * SpriteSheet::RowBytes;
        for (size_t i = 0; i < SpriteSheet::RowBytes; i += 4) {
            const uint32_t stored = stdext::readLE<uint32_t>(in + i);
            const uint32_t swapped = (stored & 0xff00ff00u) | ((stored >> 16) & 0xffu) | ((stored & 0xffu) << 16);
            const uint32_t pixel = (stored & 0x00ffffffu) == 0x00ff00ffu ? 0u : swapped;
            stdext::writeLE<uint32_t>(out + i, pixel);
        }
    }
}
