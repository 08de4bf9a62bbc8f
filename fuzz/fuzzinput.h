#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// The fuzz input read front to back; past its end every byte is 0.
class FuzzInput
{
public:
    FuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool empty() const { return m_pos >= m_size; }
    uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    // The next eight bytes as the bits of a double: NaNs, infinities and subnormals included.
    double number()
    {
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits = bits << 8 | byte();
        double value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
    // Up to 23 bytes.
    std::string text()
    {
        const size_t length = byte() % 24;
        std::string out;
        for (size_t i = 0; i < length && !empty(); ++i)
            out.push_back(static_cast<char>(byte()));
        return out;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};
