#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <framework/core/byteorder.h>

struct PHYSFS_File;

class BinaryTree;
class FileStream;
using BinaryTreePtr = std::shared_ptr<BinaryTree>;
using FileStreamPtr = std::shared_ptr<FileStream>;

// A byte stream over a file of the virtual file system or over a block of
// memory. In caching mode every read is served from an in-memory copy.
class FileStream : public std::enable_shared_from_this<FileStream>
{
public:
    // Longest string getString accepts.
    static constexpr uint16_t MaxStringLength = 8191;

    FileStream(std::string name, PHYSFS_File* handle, bool writeable);
    FileStream(std::string name, std::string_view data);
    ~FileStream();

    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    void cache();
    void close();
    void flush();

    // The handle writes to `tempName`; close renames it to `finalName` inside
    // the write directory, so an interrupted save leaves the old file intact.
    void setPendingReplace(std::string tempName, std::string finalName);

    // From the cached data: copies whole blocks of `size` bytes (at most
    // `count`) and answers the number of blocks. From the file: reads
    // size * count bytes and answers the number of bytes read.
    uint32_t read(void* buffer, uint32_t size, uint32_t count = 1);
    void write(const void* buffer, uint32_t size);
    void seek(uint32_t pos);
    void skip(uint32_t count);
    uint32_t size();
    uint32_t tell();
    bool eof();

    const std::string& name() const { return m_name; }
    bool isCaching() const { return m_caching; }
    bool isWriteable() const { return m_writeable; }

    // Cached reads are inline: the readers of big data files call them per value.
    uint8_t getU8() { uint8_t v; return tryReadCached(v) ? v : readU8Slow(); }
    uint16_t getU16() { uint16_t v; return tryReadCached(v) ? v : readU16Slow(); }
    uint32_t getU32() { uint32_t v; return tryReadCached(v) ? v : readU32Slow(); }
    uint64_t getU64() { uint64_t v; return tryReadCached(v) ? v : readU64Slow(); }
    int8_t getI8() { return static_cast<int8_t>(getU8()); }
    int16_t getI16() { return static_cast<int16_t>(getU16()); }
    int32_t getI32() { return static_cast<int32_t>(getU32()); }
    int64_t getI64() { return static_cast<int64_t>(getU64()); }
    std::string getString();
    BinaryTreePtr getBinaryTree();

    void startNode(uint8_t type);
    void endNode();
    void addU8(uint8_t value);
    void addU16(uint16_t value);
    void addU32(uint32_t value);
    void addU64(uint64_t value);
    void addI8(int8_t value);
    void addI16(int16_t value);
    void addI32(int32_t value);
    void addI64(int64_t value);
    void addString(std::string_view text);

private:
    template<typename T>
    bool tryReadCached(T& value)
    {
        if (!m_caching || m_data.size() - m_pos < sizeof(T))
            return false;
        value = stdext::readLE<T>(m_data.data() + m_pos);
        m_pos += sizeof(T);
        return true;
    }
    uint8_t readU8Slow();
    uint16_t readU16Slow();
    uint32_t readU32Slow();
    uint64_t readU64Slow();
    template<typename T> void writeCached(T value);
    [[noreturn]] void throwError(std::string_view message, bool physfsError = false) const;
    PHYSFS_File* requireHandle(std::string_view failure) const;
    void discardPending() noexcept;

    std::vector<uint8_t> m_data;
    std::string m_name;
    PHYSFS_File* m_fileHandle{ nullptr };
    uint32_t m_pos{ 0 };
    bool m_writeable{ false };
    bool m_caching{ false };

    // Replace-on-close state of a stream made by ResourceManager::createFile.
    std::string m_tempName;
    std::string m_finalName;
    bool m_writeFailed{ false };
    int m_uncaughtAtCreation{ 0 };
};
