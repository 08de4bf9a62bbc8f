#include "lzmafixtures.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include <lzma.h>
#include <zlib.h>

namespace lzmafixtures
{
    namespace
    {
        std::string runEncoder(lzma_stream& stream, std::string_view data)
        {
            std::string out;
            std::vector<uint8_t> chunk(65536);
            stream.next_in = reinterpret_cast<const uint8_t*>(data.data());
            stream.avail_in = data.size();
            for (;;) {
                stream.next_out = chunk.data();
                stream.avail_out = chunk.size();
                const lzma_ret result = lzma_code(&stream, LZMA_FINISH);
                out.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - stream.avail_out);
                if (result == LZMA_STREAM_END)
                    break;
                if (result != LZMA_OK)
                    throw std::runtime_error("lzma encoder failed");
            }
            lzma_end(&stream);
            return out;
        }

        void putLittleEndian(std::string& out, uint64_t value, int bytes)
        {
            for (int i = 0; i < bytes; ++i)
                out += static_cast<char>(value >> (8 * i) & 0xFF);
        }

        uint64_t readVli(const std::string& data, size_t& pos)
        {
            uint64_t value = 0;
            for (int shift = 0;; shift += 7) {
                const uint8_t byte = static_cast<uint8_t>(data.at(pos++));
                value |= static_cast<uint64_t>(byte & 0x7F) << shift;
                if (!(byte & 0x80))
                    return value;
            }
        }
    }

    std::string encodeXz(std::string_view data, uint32_t preset)
    {
        lzma_stream stream = LZMA_STREAM_INIT;
        if (lzma_easy_encoder(&stream, preset, LZMA_CHECK_CRC64) != LZMA_OK)
            throw std::runtime_error("lzma_easy_encoder");
        return runEncoder(stream, data);
    }

    std::string encodeLzma(std::string_view data, uint32_t preset)
    {
        lzma_options_lzma options;
        lzma_lzma_preset(&options, preset);
        lzma_stream stream = LZMA_STREAM_INIT;
        if (lzma_alone_encoder(&stream, &options) != LZMA_OK)
            throw std::runtime_error("lzma_alone_encoder");
        return runEncoder(stream, data);
    }

    std::string encodeLzip(std::string_view data, uint8_t dictionaryByte)
    {
        lzma_options_lzma options;
        lzma_lzma_preset(&options, 6);
        options.dict_size = 1u << 20;  // at most the header's size, which is at least 1 MiB here
        const lzma_filter filters[] = { { LZMA_FILTER_LZMA1, &options }, { LZMA_VLI_UNKNOWN, nullptr } };
        lzma_stream stream = LZMA_STREAM_INIT;
        if (lzma_raw_encoder(&stream, filters) != LZMA_OK)
            throw std::runtime_error("lzma_raw_encoder");
        const std::string body = runEncoder(stream, data);

        std::string out = "LZIP";
        out += '\x01';
        out += static_cast<char>(dictionaryByte);
        out += body;
        putLittleEndian(out, crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size()), 4);
        putLittleEndian(out, data.size(), 8);
        putLittleEndian(out, out.size() + 8, 8);
        return out;
    }

    std::string encodeXzZeros(uint64_t size)
    {
        lzma_stream stream = LZMA_STREAM_INIT;
        if (lzma_easy_encoder(&stream, 0, LZMA_CHECK_CRC32) != LZMA_OK)
            throw std::runtime_error("lzma_easy_encoder");
        const std::vector<uint8_t> zeros(1 << 20);
        std::vector<uint8_t> chunk(65536);
        std::string out;
        uint64_t left = size;
        for (;;) {
            if (stream.avail_in == 0 && left > 0) {
                const size_t piece = static_cast<size_t>(std::min<uint64_t>(left, zeros.size()));
                stream.next_in = zeros.data();
                stream.avail_in = piece;
                left -= piece;
            }
            stream.next_out = chunk.data();
            stream.avail_out = chunk.size();
            const lzma_ret result = lzma_code(&stream, left == 0 ? LZMA_FINISH : LZMA_RUN);
            out.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - stream.avail_out);
            if (result == LZMA_STREAM_END)
                break;
            if (result != LZMA_OK)
                throw std::runtime_error("lzma encoder failed");
        }
        lzma_end(&stream);
        return out;
    }

    void setXzDictionary(std::string& xz, uint8_t lzma2DictionaryByte)
    {
        constexpr size_t StreamHeaderSize = 12;
        const size_t headerSize = (static_cast<uint8_t>(xz.at(StreamHeaderSize)) + 1) * 4;
        size_t pos = StreamHeaderSize + 1;
        const uint8_t flags = static_cast<uint8_t>(xz.at(pos++));
        if (flags & 0x40)
            readVli(xz, pos);
        if (flags & 0x80)
            readVli(xz, pos);
        if ((flags & 3) != 0 || readVli(xz, pos) != LZMA_FILTER_LZMA2 || readVli(xz, pos) != 1)
            throw std::runtime_error("unexpected block header");
        xz.at(pos) = static_cast<char>(lzma2DictionaryByte);

        const size_t crcOffset = StreamHeaderSize + headerSize - 4;
        const uLong crc = crc32_z(0, reinterpret_cast<const Bytef*>(xz.data() + StreamHeaderSize), headerSize - 4);
        for (int i = 0; i < 4; ++i)
            xz.at(crcOffset + i) = static_cast<char>(crc >> (8 * i) & 0xFF);
    }

    void setLzmaDictionary(std::string& lzma, uint32_t dictionarySize)
    {
        for (int i = 0; i < 4; ++i)
            lzma.at(1 + i) = static_cast<char>(dictionarySize >> (8 * i) & 0xFF);
    }

    void setLzipDictionary(std::string& lzip, uint8_t dictionaryByte)
    {
        lzip.at(5) = static_cast<char>(dictionaryByte);
    }

    std::string sampleData(size_t size)
    {
        static constexpr std::string_view Words[] = { "tile ", "map ", "sprite ", "creature ", "item ", "light " };
        std::string data;
        data.reserve(size);
        uint32_t state = 12345;
        while (data.size() < size) {
            state = state * 1103515245 + 12345;
            if (state >> 28 == 0)
                data += static_cast<char>(state >> 16);
            else
                data += Words[(state >> 16) % std::size(Words)];
        }
        data.resize(size);
        return data;
    }
}
