#include "satellitechunkdecoder.h"

#include <bit>
#include <cstdlib>

#include <lzma.h>

#include <framework/stdext/logger.h>

namespace
{
    constexpr size_t PrefixSize = 32;
    constexpr size_t LzmaHeaderSize = 13;
    constexpr size_t Step = 65536;

    uint32_t u32At(std::string_view data, size_t offset)
    {
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = value << 8 | static_cast<uint8_t>(data[offset + i]);
        return value;
    }

    uint16_t u16At(std::string_view data, size_t offset)
    {
        return static_cast<uint16_t>(static_cast<uint8_t>(data[offset]) | static_cast<uint8_t>(data[offset + 1]) << 8);
    }

    int shiftOf(uint32_t mask) { return mask == 0 ? 0 : std::countr_zero(mask); }
}

std::string SatelliteChunkDecoder::decompress(std::string_view file)
{
    if (file.size() <= PrefixSize + LzmaHeaderSize)
        return {};
    std::string input(file.substr(PrefixSize));
    // The size in the header is not trusted: the stream's end marker ends it.
    for (size_t i = 5; i < LzmaHeaderSize; ++i)
        input[i] = static_cast<char>(0xFF);

    lzma_stream stream = LZMA_STREAM_INIT;
    const lzma_ret init = lzma_alone_decoder(&stream, MemoryLimit);
    if (init != LZMA_OK) {
        if (init == LZMA_MEMLIMIT_ERROR)
            g_logger.warning("SatelliteMap: LZMA decoder init failed: memory limit exceeded");
        else
            g_logger.warning("SatelliteMap: failed to init LZMA decoder");
        return {};
    }
    stream.next_in = reinterpret_cast<const uint8_t*>(input.data());
    stream.avail_in = input.size();

    std::string output;
    output.reserve(512 * 512 * 4 + 2048);
    std::string step(Step, '\0');
    while (true) {
        stream.next_out = reinterpret_cast<uint8_t*>(step.data());
        stream.avail_out = step.size();
        const lzma_ret result = lzma_code(&stream, stream.avail_in > 0 ? LZMA_RUN : LZMA_FINISH);
        const size_t produced = step.size() - stream.avail_out;
        if (static_cast<uint64_t>(output.size()) + produced > OutputLimit) {
            g_logger.warning("SatelliteMap: decompressed size exceeds limit, aborting '{}'", "chunk");
            lzma_end(&stream);
            return {};
        }
        output.append(step.data(), produced);
        if (result == LZMA_STREAM_END)
            break;
        if (result != LZMA_OK) {
            // The decoder reports its memory limit here, not when it is set up.
            if (result == LZMA_MEMLIMIT_ERROR)
                g_logger.warning("SatelliteMap: LZMA decoder init failed: memory limit exceeded");
            else
                g_logger.warning("SatelliteMap: LZMA decompression error ({})", static_cast<int>(result));
            lzma_end(&stream);
            return {};
        }
    }
    lzma_end(&stream);
    return output;
}

ImagePtr SatelliteChunkDecoder::decodeBmp(std::string_view data)
{
    if (data.size() < 54 || data.substr(0, 2) != "BM")
        return nullptr;
    const int32_t width = static_cast<int32_t>(u32At(data, 18));
    const int32_t storedHeight = static_cast<int32_t>(u32At(data, 22));
    const bool topDown = storedHeight < 0;
    const int64_t height = std::llabs(static_cast<int64_t>(storedHeight));
    if (width < 1 || width > 4096 || height < 1 || height > 4096)
        return nullptr;
    const uint32_t compression = u32At(data, 30);
    if (compression != 0 && compression != 3) {
        g_logger.warning("SatelliteMap: unsupported BMP compression {}", compression);
        return nullptr;
    }
    const uint16_t bitsPerPixel = u16At(data, 28);
    if (bitsPerPixel != 24 && bitsPerPixel != 32)
        return nullptr;
    const bool bitFields = compression == 3;
    if (bitFields && bitsPerPixel != 32) {
        g_logger.warning("SatelliteMap: BI_BITFIELDS only supported for 32-bpp");
        return nullptr;
    }
    if (bitFields && data.size() < 66)
        return nullptr;

    uint32_t masks[4] = { 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u };
    if (bitFields) {
        masks[0] = u32At(data, 54);
        masks[1] = u32At(data, 58);
        masks[2] = u32At(data, 62);
        masks[3] = ~(masks[0] | masks[1] | masks[2]);
    }
    const uint64_t pixelOffset = u32At(data, 10);
    const uint64_t bytesPerPixel = bitsPerPixel / 8;
    const uint64_t rowSize = (bytesPerPixel * width + 3) / 4 * 4;
    if (pixelOffset >= data.size() || rowSize * height + pixelOffset > data.size())
        return nullptr;

    auto image = std::make_shared<Image>(Size(width, static_cast<int>(height)), 4);
    uint8_t* out = image->getPixelData();
    for (int64_t y = 0; y < height; ++y) {
        const int64_t storedRow = topDown ? y : height - 1 - y;
        const size_t row = static_cast<size_t>(pixelOffset + storedRow * rowSize);
        for (int32_t x = 0; x < width; ++x) {
            const size_t at = row + static_cast<size_t>(x * bytesPerPixel);
            uint8_t* pixel = out + (static_cast<size_t>(y) * width + x) * 4;
            if (bitFields) {
                const uint32_t value = u32At(data, at);
                for (int channel = 0; channel < 4; ++channel)
                    pixel[channel] = static_cast<uint8_t>((value & masks[channel]) >> shiftOf(masks[channel]));
                if (masks[3] == 0)
                    pixel[3] = 255;
            } else {
                pixel[0] = static_cast<uint8_t>(data[at + 2]);
                pixel[1] = static_cast<uint8_t>(data[at + 1]);
                pixel[2] = static_cast<uint8_t>(data[at]);
                pixel[3] = bytesPerPixel == 4 ? static_cast<uint8_t>(data[at + 3]) : 255;
            }
        }
    }
    return image;
}
