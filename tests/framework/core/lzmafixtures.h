#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Compressed streams made with liblzma's own encoders, for the decoder's
// tests, benchmark and seeds.
namespace lzmafixtures
{
    std::string encodeXz(std::string_view data, uint32_t preset = 1);
    std::string encodeLzma(std::string_view data, uint32_t preset = 1);
    // liblzma has no lzip encoder: a raw LZMA1 stream (with its end marker)
    // wrapped in the lzip header and trailer. dictionaryByte is the coded
    // dictionary size of the header (n for 2^n bytes).
    std::string encodeLzip(std::string_view data, uint8_t dictionaryByte = 20);
    // A stream of `size` zero bytes, encoded piece by piece so that the
    // input never has to exist in memory.
    std::string encodeXzZeros(uint64_t size);

    // Rewrite the dictionary size in a header without touching the data;
    // the .xz form also mends the block header's CRC-32.
    void setXzDictionary(std::string& xz, uint8_t lzma2DictionaryByte);
    void setLzmaDictionary(std::string& lzma, uint32_t dictionarySize);
    void setLzipDictionary(std::string& lzip, uint8_t dictionaryByte);

    // Bytes that compress somewhat but not trivially.
    std::string sampleData(size_t size);
}
