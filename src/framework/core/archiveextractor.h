#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Reads the files of an in-memory ZIP, RAR or RAR 5 archive (any compression
// filter) below a root, with caps on entry size, total size and entry count,
// so that a hostile download fails before anything is written.
class ArchiveExtractor
{
public:
    struct Limits
    {
        uint64_t maxEntrySize = 256ull << 20;
        uint64_t maxTotalSize = 512ull << 20;
        uint32_t maxEntries = 65536;
    };

    struct File
    {
        // A relative path that stays below the destination.
        std::string target;
        std::string data;
    };

    static constexpr size_t BlockSize = 8192;

    ArchiveExtractor() = default;
    explicit ArchiveExtractor(Limits limits) : m_limits(limits) {}

    // Fills `files` with every file entry that maps below the root (see
    // ResourceManager::mapArchiveEntryPath); directories and entries outside
    // the root are skipped. On failure `error` holds the message, naming the
    // archive by `name`, and `files` is emptied.
    bool read(std::string_view data, std::string_view name, std::string_view root, bool strip,
              std::vector<File>& files, std::string& error) const;

    const Limits& limits() const { return m_limits; }

private:
    Limits m_limits;
};
