#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <framework/core/filestream.h>

using BinaryTreeVec = std::vector<BinaryTreePtr>;

// One node of a binary node stream, read lazily: its own data with escapes
// undone and its child nodes cut out.
class BinaryTree : public std::enable_shared_from_this<BinaryTree>
{
public:
    // Deeper nesting or more children than this is refused as broken input.
    static constexpr uint32_t MaxDepth = 128;
    static constexpr size_t MaxChildren = size_t{ 1 } << 20;

    // `stream` is positioned just after the node's start marker.
    explicit BinaryTree(const FileStreamPtr& stream, uint32_t depth = 0);

    BinaryTreeVec getChildren();

    void seek(uint32_t pos);
    void skip(uint32_t len);
    uint32_t tell() const { return m_pos; }
    uint32_t size() { unserialize(); return static_cast<uint32_t>(m_buffer.size()); }

    uint8_t getU8();
    uint16_t getU16();
    uint32_t getU32();
    uint64_t getU64();
    std::string getString(uint16_t length = 0);

    template<typename PointType>
    PointType getPoint()
    {
        const int x = getU8();
        const int y = getU8();
        return PointType(x, y);
    }

private:
    template<typename T> T read(const char* failure);
    void unserialize();
    void skipNodes();

    FileStreamPtr m_stream;
    std::vector<uint8_t> m_buffer;
    uint32_t m_pos{ UINT32_MAX };
    uint32_t m_startPos;
    uint32_t m_depth;
};
