#include "spritefiledecoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <framework/core/byteorder.h>
#include <framework/core/filestream.h>
#include <framework/stdext/exception.h>

namespace
{
    // Pictures with a few transparent pixels at most are drawn as opaque.
    constexpr size_t OpaqueTransparentLimit = 4;
    constexpr uint32_t RecordSkippedBytes = 3;
}

ImagePtr SpriteFileDecoder::decode(FileStream& stream, uint32_t spriteId, const Format& format)
{
    if (spriteId == 0)
        return nullptr;

    const uint64_t entry = format.dataOffset + (uint64_t(spriteId) - 1) * 4;
    if (entry > UINT32_MAX)
        throw stdext::exception("seek failed");
    stream.seek(static_cast<uint32_t>(entry));
    const uint32_t address = stream.getU32();
    if (address == 0)
        return nullptr;

    stream.seek(address);
    stream.skip(RecordSkippedBytes);
    const uint16_t pixelDataSize = stream.getU16();

    // Kept per thread with its capacity: the texture builders read many sprites.
    thread_local std::vector<uint8_t> pixelData;
    pixelData.resize(pixelDataSize);
    if (pixelDataSize > 0 && stream.read(pixelData.data(), 1, pixelDataSize) != pixelDataSize)
        throw stdext::exception("read failed");

    return decodeRuns(pixelData.data(), pixelData.size(), format.spriteSize, format.alphaChannel);
}

ImagePtr SpriteFileDecoder::decodeRuns(const uint8_t* data, size_t size, int spriteSize, bool alphaChannel)
{
    // A new image is all transparent: the runs only write their coloured pixels.
    auto image = std::make_shared<Image>(Size(spriteSize, spriteSize), 4);
    uint8_t* pixels = image->getPixelData();
    const size_t limit = size_t(spriteSize) * size_t(spriteSize) * 4;
    const size_t pixelWidth = alphaChannel ? 4 : 3;

    size_t write = 0;
    size_t read = 0;
    size_t transparent = 0;
    bool notOpaque = false;

    if (size >= 4) {
        while (write < limit) {
            const uint16_t transparentCount = stdext::readLE<uint16_t>(data + read);
            uint16_t colouredCount = stdext::readLE<uint16_t>(data + read + 2);
            read += 4;

            transparent += transparentCount;
            if (write + 4 * size_t(transparentCount) > limit)
                break;
            write += 4 * size_t(transparentCount);

            colouredCount = std::min(colouredCount, MaxRunPixels);
            if (read + colouredCount * pixelWidth > size)
                break;
            const size_t written = std::min<size_t>(colouredCount, (limit - write) / 4);
            const uint8_t* source = data + read;
            uint8_t* target = pixels + write;
            if (alphaChannel) {
                std::memcpy(target, source, written * 4);
                for (size_t i = 0; i < written; ++i)
                    notOpaque |= source[i * 4 + 3] != 255;
            } else {
                for (size_t i = 0; i < written; ++i) {
                    std::memcpy(target + i * 4, source + i * 3, 3);
                    target[i * 4 + 3] = 255;
                }
            }
            write += written * 4;
            read += colouredCount * pixelWidth;

            if (read + 4 > size)
                break;
        }
    }

    if (write < limit)
        transparent += (limit - write) / 4;

    if (notOpaque || transparent > OpaqueTransparentLimit)
        image->setTransparentPixel(true);
    return image;
}
