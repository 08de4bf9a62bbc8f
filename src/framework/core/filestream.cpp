#include "filestream.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>

#include <physfs.h>

#include <framework/core/atomicfile.h>
#include <framework/core/binarytree.h>
#include <framework/core/byteorder.h>
#include <framework/core/resourcemanager.h>
#include <framework/stdext/exception.h>
#include <framework/stdext/logger.h>

namespace
{
    constexpr uint8_t NodeStart = 0xFE;
    constexpr uint8_t NodeEnd = 0xFF;
}

FileStream::FileStream(std::string name, PHYSFS_File* handle, bool writeable)
    : m_name(std::move(name)), m_fileHandle(handle), m_writeable(writeable),
      m_uncaughtAtCreation(std::uncaught_exceptions())
{}

FileStream::FileStream(std::string name, std::string_view data)
    : m_data(data.begin(), data.end()), m_name(std::move(name)), m_caching(true),
      m_uncaughtAtCreation(std::uncaught_exceptions())
{}

FileStream::~FileStream()
{
    // Destroyed while an exception unwinds: the save was cut short, keep the old file.
    if (std::uncaught_exceptions() > m_uncaughtAtCreation)
        m_writeFailed = true;
    try {
        close();
    } catch (const std::exception& e) {
        g_logger.error("{}", e.what());
    }
}

void FileStream::setPendingReplace(std::string tempName, std::string finalName)
{
    m_tempName = std::move(tempName);
    m_finalName = std::move(finalName);
}

void FileStream::cache()
{
    if (m_caching)
        return;
    if (m_writeable || !m_fileHandle) {
        m_caching = true;
        return;
    }

    const PHYSFS_sint64 filePos = PHYSFS_tell(m_fileHandle);
    if (filePos < 0 || PHYSFS_seek(m_fileHandle, 0) == 0)
        throwError("unable to read file data", true);
    const PHYSFS_sint64 length = PHYSFS_fileLength(m_fileHandle);
    if (length < 0)
        throwError("unable to read file data", true);
    if (static_cast<uint64_t>(length) > std::numeric_limits<uint32_t>::max())
        throwError("unable to read file data: file too big");

    std::vector<uint8_t> data(static_cast<size_t>(length));
    if (PHYSFS_readBytes(m_fileHandle, data.data(), data.size()) != length)
        throwError("unable to read file data", true);

    m_data = std::move(data);
    m_pos = static_cast<uint32_t>(std::min<PHYSFS_sint64>(filePos, length));
    m_caching = true;
    PHYSFS_close(m_fileHandle);
    m_fileHandle = nullptr;
}

void FileStream::close()
{
    if (m_fileHandle) {
        if (PHYSFS_isInit()) {
            if (PHYSFS_close(m_fileHandle) == 0) {
                // The library keeps the handle open when its final flush fails.
                m_writeFailed = true;
                discardPending();
                throwError("close failed", true);
            }
        }
        m_fileHandle = nullptr;
    }

    if (!m_tempName.empty()) {
        if (m_writeFailed || !PHYSFS_isInit()) {
            discardPending();
        } else {
            std::string error;
            const bool replaced = AtomicFile::replace(m_tempName, m_finalName, error);
            m_tempName.clear();
            m_finalName.clear();
            if (!replaced)
                throwError("close failed: " + error);
        }
    }

    m_data.clear();
    m_data.shrink_to_fit();
    m_pos = 0;
}

void FileStream::flush()
{
    if (!m_writeable)
        throwError("filestream is not writeable");
    if (!m_fileHandle)
        return;
    if (m_caching) {
        if (PHYSFS_seek(m_fileHandle, 0) == 0)
            throwError("flush seek failed", true);
        if (PHYSFS_writeBytes(m_fileHandle, m_data.data(), m_data.size()) != static_cast<PHYSFS_sint64>(m_data.size())) {
            m_writeFailed = true;
            throwError("flush write failed", true);
        }
    }
    if (PHYSFS_flush(m_fileHandle) == 0) {
        m_writeFailed = true;
        throwError("flush failed", true);
    }
}

uint32_t FileStream::read(void* buffer, uint32_t size, uint32_t count)
{
    if (size == 0 || count == 0)
        return 0;
    if (m_caching) {
        const uint32_t blocks = std::min<uint32_t>(count, static_cast<uint32_t>(m_data.size() - m_pos) / size);
        if (blocks > 0) {
            std::memcpy(buffer, m_data.data() + m_pos, static_cast<size_t>(blocks) * size);
            m_pos += blocks * size;
        }
        return blocks;
    }
    const uint64_t total = static_cast<uint64_t>(size) * count;
    const PHYSFS_sint64 got = PHYSFS_readBytes(requireHandle("read failed"), buffer, total);
    if (got < 0)
        throwError("read failed", true);
    return static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(got), std::numeric_limits<uint32_t>::max()));
}

void FileStream::write(const void* buffer, uint32_t size)
{
    if (m_caching) {
        if (size == 0)
            return;
        if (static_cast<uint64_t>(m_pos) + size > std::numeric_limits<uint32_t>::max())
            throwError("write failed: stream too big");
        if (m_data.size() < m_pos + size)
            m_data.resize(m_pos + size);
        std::memcpy(m_data.data() + m_pos, buffer, size);
        m_pos += size;
        return;
    }
    PHYSFS_File* handle = requireHandle("write failed");
    if (PHYSFS_writeBytes(handle, buffer, size) != static_cast<PHYSFS_sint64>(size)) {
        m_writeFailed = true;
        throwError("write failed", true);
    }
}

void FileStream::seek(uint32_t pos)
{
    if (m_caching) {
        if (pos > m_data.size())
            throwError("seek failed");
        m_pos = pos;
        return;
    }
    if (PHYSFS_seek(requireHandle("seek failed"), pos) == 0)
        throwError("seek failed", true);
}

void FileStream::skip(uint32_t count)
{
    const uint64_t target = static_cast<uint64_t>(tell()) + count;
    if (target > std::numeric_limits<uint32_t>::max())
        throwError("seek failed");
    seek(static_cast<uint32_t>(target));
}

uint32_t FileStream::size()
{
    if (m_caching)
        return static_cast<uint32_t>(m_data.size());
    const PHYSFS_sint64 length = PHYSFS_fileLength(requireHandle("size failed"));
    if (length < 0)
        throwError("size failed", true);
    return static_cast<uint32_t>(std::min<PHYSFS_sint64>(length, std::numeric_limits<uint32_t>::max()));
}

uint32_t FileStream::tell()
{
    if (m_caching)
        return m_pos;
    const PHYSFS_sint64 pos = PHYSFS_tell(requireHandle("tell failed"));
    if (pos < 0)
        throwError("tell failed", true);
    return static_cast<uint32_t>(pos);
}

bool FileStream::eof()
{
    if (m_caching)
        return m_pos >= m_data.size();
    return PHYSFS_eof(requireHandle("eof failed")) != 0;
}

template<typename T>
void FileStream::writeCached(T value)
{
    uint8_t bytes[sizeof(T)];
    stdext::writeLE<T>(bytes, value);
    write(bytes, sizeof(T));
}

// Reached in file mode, or when too few cached bytes remain.
uint8_t FileStream::readU8Slow()
{
    if (m_caching)
        throwError("read failed");
    uint8_t value = 0;
    if (PHYSFS_readBytes(requireHandle("read failed"), &value, 1) != 1)
        throwError("read failed", true);
    return value;
}

uint16_t FileStream::readU16Slow()
{
    if (m_caching)
        throwError("read failed");
    PHYSFS_uint16 value = 0;
    if (PHYSFS_readULE16(requireHandle("read failed"), &value) == 0)
        throwError("read failed", true);
    return value;
}

uint32_t FileStream::readU32Slow()
{
    if (m_caching)
        throwError("read failed");
    PHYSFS_uint32 value = 0;
    if (PHYSFS_readULE32(requireHandle("read failed"), &value) == 0)
        throwError("read failed", true);
    return value;
}

uint64_t FileStream::readU64Slow()
{
    if (m_caching)
        throwError("read failed");
    PHYSFS_uint64 value = 0;
    if (PHYSFS_readULE64(requireHandle("read failed"), &value) == 0)
        throwError("read failed", true);
    return value;
}


std::string FileStream::getString()
{
    const uint16_t length = getU16();
    if (length == 0)
        return {};
    if (length > MaxStringLength)
        throwError("[FileStream::getString] - Read failed because string is too big");

    // A writeable stream keeps its handle in caching mode; the file is read then too.
    if (m_fileHandle) {
        std::string text(length, '\0');
        if (PHYSFS_readBytes(requireHandle("read failed"), text.data(), length) != length)
            throwError("read failed", true);
        return text;
    }
    if (m_data.size() - m_pos < length)
        throwError("[FileStream::getString] - Read failed");
    std::string text(reinterpret_cast<const char*>(m_data.data() + m_pos), length);
    m_pos += length;
    return text;
}

BinaryTreePtr FileStream::getBinaryTree()
{
    const uint8_t byte = getU8();
    if (byte != NodeStart)
        throw stdext::exception("failed to read node start (getBinaryTree): {}", static_cast<unsigned>(byte));
    return std::make_shared<BinaryTree>(shared_from_this());
}

void FileStream::startNode(uint8_t type)
{
    addU8(NodeStart);
    addU8(type);
}

void FileStream::endNode() { addU8(NodeEnd); }

void FileStream::addU8(uint8_t value)
{
    if (m_caching) {
        writeCached(value);
        return;
    }
    if (PHYSFS_writeBytes(requireHandle("write failed"), &value, 1) != 1) {
        m_writeFailed = true;
        throwError("write failed", true);
    }
}

void FileStream::addU16(uint16_t value)
{
    if (m_caching) {
        writeCached(value);
        return;
    }
    if (PHYSFS_writeULE16(requireHandle("write failed"), value) == 0) {
        m_writeFailed = true;
        throwError("write failed", true);
    }
}

void FileStream::addU32(uint32_t value)
{
    if (m_caching) {
        writeCached(value);
        return;
    }
    if (PHYSFS_writeULE32(requireHandle("write failed"), value) == 0) {
        m_writeFailed = true;
        throwError("write failed", true);
    }
}

void FileStream::addU64(uint64_t value)
{
    if (m_caching) {
        writeCached(value);
        return;
    }
    if (PHYSFS_writeULE64(requireHandle("write failed"), value) == 0) {
        m_writeFailed = true;
        throwError("write failed", true);
    }
}

void FileStream::addI8(int8_t value) { addU8(static_cast<uint8_t>(value)); }
void FileStream::addI16(int16_t value) { addU16(static_cast<uint16_t>(value)); }
void FileStream::addI32(int32_t value) { addU32(static_cast<uint32_t>(value)); }
void FileStream::addI64(int64_t value) { addU64(static_cast<uint64_t>(value)); }

void FileStream::addString(std::string_view text)
{
    // A longer text would not match its 16-bit length prefix.
    if (text.size() > std::numeric_limits<uint16_t>::max())
        throwError("write failed: string too long");
    addU16(static_cast<uint16_t>(text.size()));
    write(text.data(), static_cast<uint32_t>(text.size()));
}

void FileStream::throwError(std::string_view message, bool physfsError) const
{
    std::string text = fmt::format("in file '{}': {}", m_name, message);
    if (physfsError) {
        text += ": ";
        text += ResourceManager::lastError();
    }
    throw stdext::exception(text);
}

PHYSFS_File* FileStream::requireHandle(std::string_view failure) const
{
    if (!m_fileHandle)
        throwError(fmt::format("{}: stream is closed", failure));
    return m_fileHandle;
}

void FileStream::discardPending() noexcept
{
    if (!m_tempName.empty())
        AtomicFile::discard(m_tempName);
    m_tempName.clear();
    m_finalName.clear();
}
