#pragma once

#include <cstdint>
#include <string_view>

#include <absl/container/flat_hash_map.h>

#include <framework/graphics/image.h>

#include "zpkentry.h"

class FileStream;

// The index of a ZPK sprite archive (a version byte, a sprite count and named
// entries, each an encoded image file) and the reader of its images.
class ZpkArchive
{
public:
    enum class IndexResult { Read, BadVersion, NoSprites };

    // The smallest index entry on file: offset, size and an empty name.
    static constexpr uint32_t MinEntryBytes = 10;

    // Reads the header and the index from the stream's start. A short file,
    // an entry count the file cannot hold or a name that is no number throw
    // stdext::exception.
    IndexResult readIndex(FileStream& stream);

    // None for an id without an entry or bytes no image decoder accepts; an
    // entry reaching past the file throws.
    ImagePtr readImage(FileStream& stream, uint32_t spriteId) const;

    void clear();
    uint16_t getSpriteCount() const { return m_spriteCount; }
    uint32_t getDataOffset() const { return m_dataOffset; }
    const absl::flat_hash_map<uint32_t, ZpkEntry>& getEntries() const { return m_entries; }

    // A name's sprite id: leading blanks and a sign allowed, trailing text
    // ignored; throws "invalid stoi argument" without digits and "stoi
    // argument out of range" beyond 32 bits.
    static int32_t parseId(std::string_view name);

private:
    absl::flat_hash_map<uint32_t, ZpkEntry> m_entries;
    uint32_t m_dataOffset{ 0 };
    uint16_t m_spriteCount{ 0 };
};
