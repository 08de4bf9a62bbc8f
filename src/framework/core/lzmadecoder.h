#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Decodes one in-memory LZMA stream (.xz, legacy .lzma or lzip, detected from
// its first bytes) with hard caps on the decoded size and on the decoder's own
// memory, so that a hostile or broken download cannot exhaust memory.
class LzmaDecoder
{
public:
    static constexpr uint64_t DefaultOutputLimit = 268435456;  // 256 MiB
    static constexpr uint64_t DefaultMemoryLimit = 134217728;  // 128 MiB
    static constexpr size_t ChunkSize = 8192;

    explicit LzmaDecoder(uint64_t outputLimit = DefaultOutputLimit, uint64_t memoryLimit = DefaultMemoryLimit)
        : m_outputLimit(outputLimit), m_memoryLimit(memoryLimit) {}

    // Empties output, then fills it. On any failure one error line is logged,
    // the output is emptied again and the result is false.
    bool decompress(std::string_view input, std::string& output) const;

    uint64_t getOutputLimit() const { return m_outputLimit; }
    uint64_t getMemoryLimit() const { return m_memoryLimit; }

private:
    uint64_t m_outputLimit;
    uint64_t m_memoryLimit;
};
