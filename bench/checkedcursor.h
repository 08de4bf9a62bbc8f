#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

// The floor of a reader of outside data: a cursor over a plain buffer that
// checks each read against the end and keeps its position.
class CheckedCursor
{
public:
    CheckedCursor(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    template<typename T>
    T read()
    {
        if (m_size - m_pos < sizeof(T))
            throw std::out_of_range("read past the end");
        T value;
        std::memcpy(&value, m_data + m_pos, sizeof(T));
        m_pos += sizeof(T);
        return value;
    }

    // A 16-bit length, then that many bytes.
    std::string text()
    {
        const auto length = read<uint16_t>();
        if (m_size - m_pos < length)
            throw std::out_of_range("read past the end");
        std::string value(reinterpret_cast<const char*>(m_data + m_pos), length);
        m_pos += length;
        return value;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};
