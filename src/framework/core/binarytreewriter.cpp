#include "binarytreewriter.h"

#include <limits>

#include <framework/core/binarytreemarkers.h>
#include <framework/core/byteorder.h>
#include <framework/stdext/exception.h>

BinaryTreeWriter::BinaryTreeWriter(const FileStreamPtr& stream) : m_stream(stream)
{
    startNode(0);
}

void BinaryTreeWriter::startNode(uint8_t type)
{
    m_stream->addU8(BinaryTreeMarker::NodeStart);
    addU8(type);
}

void BinaryTreeWriter::endNode() { m_stream->addU8(BinaryTreeMarker::NodeEnd); }

void BinaryTreeWriter::addU8(uint8_t value) { write(&value, 1); }

void BinaryTreeWriter::addU16(uint16_t value)
{
    uint8_t bytes[2];
    stdext::writeULE16(bytes, value);
    write(bytes, sizeof(bytes));
}

void BinaryTreeWriter::addU32(uint32_t value)
{
    uint8_t bytes[4];
    stdext::writeULE32(bytes, value);
    write(bytes, sizeof(bytes));
}

void BinaryTreeWriter::addString(std::string_view text)
{
    if (text.size() > std::numeric_limits<uint16_t>::max())
        throw stdext::exception("too long string");
    addU16(static_cast<uint16_t>(text.size()));
    write(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void BinaryTreeWriter::addPos(uint16_t x, uint16_t y, uint8_t z)
{
    addU16(x);
    addU16(y);
    addU8(z);
}

void BinaryTreeWriter::write(const uint8_t* bytes, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        if (bytes[i] >= BinaryTreeMarker::Escape)
            m_stream->addU8(BinaryTreeMarker::Escape);
        m_stream->addU8(bytes[i]);
    }
}
