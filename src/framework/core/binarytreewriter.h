#pragma once

#include <cstdint>
#include <string_view>

#include <framework/core/filestream.h>

// Writes binary node streams; data bytes that look like markers are escaped.
class BinaryTreeWriter
{
public:
    // Starts the root node (type 0).
    explicit BinaryTreeWriter(const FileStreamPtr& stream);

    void startNode(uint8_t type);
    void endNode();

    void addU8(uint8_t value);
    void addU16(uint16_t value);
    void addU32(uint32_t value);
    void addString(std::string_view text);
    void addPos(uint16_t x, uint16_t y, uint8_t z);

    template<typename PointType>
    void addPoint(const PointType& point)
    {
        addU8(static_cast<uint8_t>(point.x));
        addU8(static_cast<uint8_t>(point.y));
    }

    void write(const uint8_t* bytes, size_t size);

private:
    FileStreamPtr m_stream;
};
