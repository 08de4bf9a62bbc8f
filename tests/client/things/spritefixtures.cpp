#include "spritefixtures.h"

#include <stdexcept>

#include <lzma.h>

namespace
{
    void addU16(std::string& out, uint16_t value)
    {
        out.push_back(static_cast<char>(value & 0xff));
        out.push_back(static_cast<char>(value >> 8));
    }

    void addU32(std::string& out, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    }
}

std::string spritefixtures::encodeRuns(const std::vector<Run>& runs)
{
    std::string data;
    for (const Run& run : runs) {
        addU16(data, run.transparent);
        addU16(data, run.coloured);
        data += run.pixels;
    }
    return data;
}

std::string spritefixtures::writeSpriteFile(uint32_t signature, const std::vector<std::optional<std::string>>& records,
                                            bool u32Count)
{
    std::string file;
    addU32(file, signature);
    if (u32Count)
        addU32(file, static_cast<uint32_t>(records.size()));
    else
        addU16(file, static_cast<uint16_t>(records.size()));

    std::string body;
    const size_t tableEnd = file.size() + records.size() * 4;
    for (const auto& record : records) {
        if (!record) {
            addU32(file, 0);
            continue;
        }
        addU32(file, static_cast<uint32_t>(tableEnd + body.size()));
        body += "\x01\x02\x03";
        addU16(body, static_cast<uint16_t>(record->size()));
        body += *record;
    }
    return file + body;
}

std::string spritefixtures::writeZpk(uint16_t spriteCount, const std::vector<std::pair<std::string, std::string>>& entries,
                                     uint8_t version)
{
    std::string file(1, static_cast<char>(version));
    addU16(file, spriteCount);
    addU32(file, static_cast<uint32_t>(entries.size()));
    std::string images;
    for (const auto& [name, bytes] : entries) {
        addU32(file, static_cast<uint32_t>(images.size()));
        addU32(file, static_cast<uint32_t>(bytes.size()));
        addU16(file, static_cast<uint16_t>(name.size()));
        file += name;
        images += bytes;
    }
    return file + images;
}

std::string spritefixtures::encodeLzmaAlone(const std::string& data)
{
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 1);
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_alone_encoder(&stream, &options) != LZMA_OK)
        throw std::runtime_error("lzma_alone_encoder failed");
    std::string out(data.size() + data.size() / 2 + 1024, '\0');
    stream.next_in = reinterpret_cast<const uint8_t*>(data.data());
    stream.avail_in = data.size();
    stream.next_out = reinterpret_cast<uint8_t*>(out.data());
    stream.avail_out = out.size();
    const lzma_ret result = lzma_code(&stream, LZMA_FINISH);
    out.resize(stream.total_out);
    lzma_end(&stream);
    if (result != LZMA_STREAM_END)
        throw std::runtime_error("lzma encoding failed");
    return out;
}

std::string spritefixtures::writeSheet(const std::string& bitmap, size_t leadingZeros)
{
    const std::string lzma = encodeLzmaAlone(bitmap);
    std::string file(leadingZeros, '\0');
    file += std::string("\x70\x0a\xfa\x00\x00", 5); // the 5-byte header: only its first byte must not be zero
    // The size, 7 bits a byte, low bits first.
    size_t size = lzma.size();
    do {
        const auto low = static_cast<uint8_t>(size & 0x7f);
        size >>= 7;
        file.push_back(static_cast<char>(size ? (low | 0x80) : low));
    } while (size);
    return file + lzma;
}

std::string spritefixtures::writePatternBitmap(uint32_t pixelOffset)
{
    return writeBitmap(
        [](int x, int y) {
            return 0xff000000u | (uint32_t((x + y) / 3 % 251) << 16) | (uint32_t(y % 251) << 8) | uint32_t(x % 251);
        },
        pixelOffset);
}
