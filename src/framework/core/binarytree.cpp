#include "binarytree.h"

#include <limits>

#include <framework/core/binarytreemarkers.h>
#include <framework/core/byteorder.h>
#include <framework/stdext/exception.h>

namespace
{
    constexpr uint32_t Unread = UINT32_MAX;
}

BinaryTree::BinaryTree(const FileStreamPtr& stream, uint32_t depth)
    : m_stream(stream), m_startPos(stream->tell()), m_depth(depth)
{
    if (depth > MaxDepth)
        throw stdext::exception("BinaryTree: nesting too deep");
}

void BinaryTree::unserialize()
{
    if (m_pos != Unread)
        return;

    m_stream->seek(m_startPos);
    std::vector<uint8_t> buffer;
    for (;;) {
        const uint8_t byte = m_stream->getU8();
        if (byte == BinaryTreeMarker::NodeEnd)
            break;
        if (byte == BinaryTreeMarker::NodeStart)
            skipNodes();
        else
            buffer.push_back(byte == BinaryTreeMarker::Escape ? m_stream->getU8() : byte);
    }
    // Marked read only once it is complete, so a failed read is retried.
    m_buffer = std::move(buffer);
    m_pos = 0;
}

// Skips a child node whose start marker was just read. Iterative, so the
// nesting costs no stack; the cap keeps broken streams from going on forever.
void BinaryTree::skipNodes()
{
    uint32_t nesting = 1;
    while (nesting > 0) {
        switch (m_stream->getU8()) {
            case BinaryTreeMarker::Escape:
                m_stream->getU8();
                break;
            case BinaryTreeMarker::NodeStart:
                if (m_depth + ++nesting > MaxDepth)
                    throw stdext::exception("BinaryTree: nesting too deep");
                break;
            case BinaryTreeMarker::NodeEnd:
                --nesting;
                break;
            default:
                break;
        }
    }
}

BinaryTreeVec BinaryTree::getChildren()
{
    BinaryTreeVec children;
    m_stream->seek(m_startPos);
    for (;;) {
        const uint8_t byte = m_stream->getU8();
        if (byte == BinaryTreeMarker::NodeEnd)
            break;
        if (byte == BinaryTreeMarker::Escape) {
            m_stream->getU8();
        } else if (byte == BinaryTreeMarker::NodeStart) {
            if (children.size() >= MaxChildren)
                throw stdext::exception("BinaryTree: too many children");
            auto child = std::make_shared<BinaryTree>(m_stream, m_depth + 1);
            children.push_back(child);
            child->skipNodes();
        }
    }
    return children;
}

void BinaryTree::seek(uint32_t pos)
{
    unserialize();
    if (pos > m_buffer.size())
        throw stdext::exception("BinaryTree: seek failed");
    m_pos = pos;
}

void BinaryTree::skip(uint32_t len)
{
    unserialize();
    const uint64_t target = static_cast<uint64_t>(m_pos) + len;
    if (target > m_buffer.size())
        throw stdext::exception("BinaryTree: seek failed");
    m_pos = static_cast<uint32_t>(target);
}

template<typename T>
T BinaryTree::read(const char* failure)
{
    unserialize();
    if (m_buffer.size() - m_pos < sizeof(T))
        throw stdext::exception(failure);
    const T value = stdext::readLE<T>(m_buffer.data() + m_pos);
    m_pos += sizeof(T);
    return value;
}

uint8_t BinaryTree::getU8() { return read<uint8_t>("BinaryTree: getU8 failed"); }
uint16_t BinaryTree::getU16() { return read<uint16_t>("BinaryTree: getU16 failed"); }
uint32_t BinaryTree::getU32() { return read<uint32_t>("BinaryTree: getU32 failed"); }
uint64_t BinaryTree::getU64() { return read<uint64_t>("BinaryTree: getU64 failed"); }

std::string BinaryTree::getString(uint16_t length)
{
    unserialize();
    if (length == 0)
        length = getU16();
    if (m_buffer.size() - m_pos < length)
        throw stdext::exception("BinaryTree: getString failed: string length exceeded buffer size.");
    std::string text(reinterpret_cast<const char*>(m_buffer.data() + m_pos), length);
    m_pos += length;
    return text;
}
