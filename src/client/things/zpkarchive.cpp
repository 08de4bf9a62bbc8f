#include "zpkarchive.h"

#include <cctype>
#include <charconv>
#include <vector>

#include <framework/core/filestream.h>
#include <framework/stdext/exception.h>

namespace
{
    constexpr uint8_t ArchiveVersion = 1;
}

ZpkArchive::IndexResult ZpkArchive::readIndex(FileStream& stream)
{
    clear();
    stream.seek(0);
    if (stream.getU8() != ArchiveVersion)
        return IndexResult::BadVersion;

    m_spriteCount = stream.getU16();
    const uint32_t entryCount = stream.getU32();
    // The count is checked against the file before the index is sized by it.
    if (entryCount > (stream.size() - stream.tell()) / MinEntryBytes)
        throw stdext::exception(fmt::format("entry count {} exceeds the file", entryCount));
    m_entries.reserve(entryCount);

    for (uint32_t i = 0; i < entryCount; ++i) {
        ZpkEntry entry;
        entry.offset = stream.getU32();
        entry.size = stream.getU32();
        entry.name = stream.getString();
        entry.id = parseId(entry.name);
        m_entries.insert_or_assign(static_cast<uint32_t>(entry.id), std::move(entry));
    }
    m_dataOffset = stream.tell();
    return m_spriteCount == 0 ? IndexResult::NoSprites : IndexResult::Read;
}

ImagePtr ZpkArchive::readImage(FileStream& stream, uint32_t spriteId) const
{
    const auto it = m_entries.find(spriteId);
    if (it == m_entries.end())
        return nullptr;
    const ZpkEntry& entry = it->second;

    // Bounded by the file before the buffer is sized by the entry.
    const uint64_t start = uint64_t(m_dataOffset) + entry.offset;
    if (start + entry.size > stream.size())
        throw stdext::exception(fmt::format("entry '{}' reaches past the end of the file", entry.name));
    stream.seek(static_cast<uint32_t>(start));

    thread_local std::vector<uint8_t> bytes;
    bytes.resize(entry.size);
    if (entry.size > 0 && stream.read(bytes.data(), 1, entry.size) != entry.size)
        throw stdext::exception("read failed");
    return Image::loadFromMemory(bytes.data(), bytes.size());
}

void ZpkArchive::clear()
{
    m_entries.clear();
    m_dataOffset = 0;
    m_spriteCount = 0;
}

int32_t ZpkArchive::parseId(std::string_view name)
{
    size_t start = 0;
    while (start < name.size() && std::isspace(static_cast<unsigned char>(name[start])))
        ++start;
    if (start < name.size() && name[start] == '+')
        ++start;
    int32_t id = 0;
    const auto [end, error] = std::from_chars(name.data() + start, name.data() + name.size(), id);
    if (error == std::errc::result_out_of_range)
        throw stdext::exception("stoi argument out of range");
    if (error != std::errc())
        throw stdext::exception("invalid stoi argument");
    return id;
}
