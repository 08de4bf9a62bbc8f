#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "archiveextractor.h"

class ResourceManager;

// Finished downloads turned into files: plain and LZMA-coded files, archives,
// verified client files and the verified executable of a self-update; and the
// checksums the update scripts compare. Scripts reach these through g_resources.
class ResourceDownloads
{
public:
    using Clock = std::function<int64_t()>;

    explicit ResourceDownloads(ResourceManager& resources) : m_resources(resources) {}

    bool writeDownloadedFile(const std::string& downloadName, const std::string& path, bool lzma);
    bool writeDownloadedFileToWorkDir(const std::string& downloadName, const std::string& path, bool lzma);
    bool extractDownloadedArchive(const std::string& downloadName, const std::string& destination, const std::string& root, bool strip);
    bool extractDownloadedArchiveToWorkDir(const std::string& downloadName, const std::string& destination, const std::string& root, bool strip);
    bool extractDownloadedZip(const std::string& downloadName, const std::string& destination, const std::string& root, bool strip)
    {
        return extractDownloadedArchive(downloadName, destination, root, strip);
    }
    bool writeFileContentsToWorkDir(const std::string& path, std::string_view data);
    std::map<std::string, std::string> filesChecksums();
    std::string selfChecksum();
    // Names to their expected SHA-256 digests; a file is written only when its download matches.
    void updateFiles(const std::map<std::string, std::string>& files);
    void updateExecutable(std::string fileName, const std::string& expectedDigest);
    std::string createArchive(const std::map<std::string, std::string>&) { return {}; }
    std::map<std::string, std::string> decompressArchive(std::string_view) { return {}; }

    void setArchiveLimits(ArchiveExtractor::Limits limits) { m_archiveLimits = limits; }
    // Seconds since the epoch that name a stored executable; tests fix it.
    void setClock(Clock clock) { m_clock = std::move(clock); }

private:
    template<typename Write>
    bool inWorkDir(bool stopWhenUnset, Write&& write);
    bool cameOverVerifiedHttps(std::string_view name) const;
    bool digestMatches(std::string_view data, std::string_view expected, std::string_view name) const;

    ResourceManager& m_resources;
    ArchiveExtractor::Limits m_archiveLimits;
    Clock m_clock;
    std::string m_selfChecksum;
};

extern ResourceDownloads g_resourceDownloads;
