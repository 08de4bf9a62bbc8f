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

    struct Record
    {
        const uint8_t* data;
        size_t size;
    };

    // The pixel runs of a sprite, read whole before anything is painted.
    std::optional<Record> readRecord(FileStream& stream, uint32_t spriteId, const SpriteFileDecoder::Format& format)
    {
        if (spriteId == 0)
            return std::nullopt;

        const uint64_t entry = format.dataOffset + (uint64_t(spriteId) - 1) * 4;
        if (entry > UINT32_MAX)
            throw stdext::exception("seek failed");
        stream.seek(static_cast<uint32_t>(entry));
        const uint32_t address = stream.getU32();
        if (address == 0)
            return std::nullopt;

        stream.seek(address);
        stream.skip(RecordSkippedBytes);
        const uint16_t pixelDataSize = stream.getU16();

        // Kept per thread with its capacity: the texture builders read many sprites.
        thread_local std::vector<uint8_t> pixelData;
        pixelData.resize(pixelDataSize);
        if (pixelDataSize > 0 && stream.read(pixelData.data(), 1, pixelDataSize) != pixelDataSize)
            throw stdext::exception("read failed");
        return Record{ pixelData.data(), pixelData.size() };
    }

    // Where the runs write: a square of pixels whose rows lie `stride` bytes apart.
    struct Target
    {
        uint8_t* pixels;
        size_t stride;
    };

    struct AlphaSeen
    {
        bool notOpaque{ false };
        bool partial{ false };
    };

    // One row's piece of a coloured run. Over a canvas (`Overlay`) a clear
    // pixel leaves what lies below it, as a blit of the picture would.
    template<bool Overlay>
    void copyPixels(uint8_t* target, const uint8_t* source, size_t count, bool alphaChannel, AlphaSeen& seen)
    {
        if (!alphaChannel) {
            if (count == 0)
                return;
            // Four bytes read at a time, the fourth the next pixel's: the last pixel is read alone.
            for (size_t i = 0; i + 1 < count; ++i)
                stdext::writeLE<uint32_t>(target + i * 4, stdext::readLE<uint32_t>(source + i * 3) | 0xff000000u);
            std::memcpy(target + (count - 1) * 4, source + (count - 1) * 3, 3);
            target[(count - 1) * 4 + 3] = 255;
            return;
        }
        if constexpr (!Overlay)
            std::memcpy(target, source, count * 4);
        for (size_t i = 0; i < count; ++i) {
            const uint8_t alpha = source[i * 4 + 3];
            seen.notOpaque |= alpha != 255;
            seen.partial |= alpha != 0 && alpha != 255;
            if constexpr (Overlay) {
                // Chosen rather than branched on: ragged edges cost no mispredictions.
                uint32_t from, to;
                std::memcpy(&from, source + i * 4, 4);
                std::memcpy(&to, target + i * 4, 4);
                to = alpha != 0 ? from : to;
                std::memcpy(target + i * 4, &to, 4);
            }
        }
    }

    template<bool Overlay>
    SpriteFileDecoder::Painted writeRuns(const uint8_t* data, size_t size, int spriteSize, bool alphaChannel, const Target& target)
    {
        const size_t side = size_t(spriteSize);
        const size_t limit = side * side;
        const size_t pixelWidth = alphaChannel ? 4 : 3;

        // `write` counts the pixels passed; `row` and `column` are where it is.
        size_t write = 0, row = 0, column = 0;
        size_t read = 0;
        size_t transparent = 0;
        AlphaSeen seen;

        if (size >= 4) {
            while (write < limit) {
                const uint16_t transparentCount = stdext::readLE<uint16_t>(data + read);
                uint16_t colouredCount = stdext::readLE<uint16_t>(data + read + 2);
                read += 4;

                transparent += transparentCount;
                if (write + transparentCount > limit)
                    break;
                write += transparentCount;
                // At most one step a row over the whole picture: write stays within it.
                for (column += transparentCount; column >= side; column -= side)
                    ++row;

                colouredCount = std::min(colouredCount, SpriteFileDecoder::MaxRunPixels);
                if (read + colouredCount * pixelWidth > size)
                    break;
                size_t left = std::min<size_t>(colouredCount, limit - write);
                const uint8_t* source = data + read;
                while (left > 0) {
                    const size_t piece = std::min(left, side - column);
                    copyPixels<Overlay>(target.pixels + row * target.stride + column * 4, source, piece, alphaChannel, seen);
                    source += piece * pixelWidth;
                    write += piece;
                    left -= piece;
                    column += piece;
                    if (column == side) {
                        column = 0;
                        ++row;
                    }
                }
                read += colouredCount * pixelWidth;

                if (read + 4 > size)
                    break;
            }
        }

        if (write < limit)
            transparent += limit - write;
        return { seen.notOpaque || transparent > OpaqueTransparentLimit, seen.partial };
    }
}

ImagePtr SpriteFileDecoder::decode(FileStream& stream, uint32_t spriteId, const Format& format)
{
    const std::optional<Record> record = readRecord(stream, spriteId, format);
    return record ? decodeRuns(record->data, record->size, format.spriteSize, format.alphaChannel) : nullptr;
}

std::optional<SpriteFileDecoder::Painted> SpriteFileDecoder::paint(FileStream& stream, uint32_t spriteId, const Format& format,
                                                                   Image& canvas, const Point& at)
{
    const std::optional<Record> record = readRecord(stream, spriteId, format);
    if (!record)
        return std::nullopt;
    const int64_t side = format.spriteSize;
    const bool inside = canvas.getChannels() == 4 && side > 0 && at.x >= 0 && at.y >= 0 && at.x + side <= canvas.getWidth()
                        && at.y + side <= canvas.getHeight();
    if (!inside) {
        // The blit clips what falls outside.
        const ImagePtr picture = decodeRuns(record->data, record->size, format.spriteSize, format.alphaChannel);
        canvas.blit(at, picture);
        return Painted{ picture->hasTransparentPixel(), true };
    }
    const size_t stride = size_t(canvas.getWidth()) * 4;
    const Target target{ canvas.getPixelData() + size_t(at.y) * stride + size_t(at.x) * 4, stride };
    return writeRuns<true>(record->data, record->size, format.spriteSize, format.alphaChannel, target);
}

ImagePtr SpriteFileDecoder::decodeRuns(const uint8_t* data, size_t size, int spriteSize, bool alphaChannel)
{
    // A new image is all transparent: the runs only write their coloured pixels.
    auto image = std::make_shared<Image>(Size(spriteSize, spriteSize), 4);
    const Target target{ image->getPixelData(), size_t(spriteSize) * 4 };
    image->setTransparentPixel(writeRuns<false>(data, size, spriteSize, alphaChannel, target).transparent);
    return image;
}
