#include "resourcedownloads.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>

#include <physfs.h>

#include <framework/core/lzmadecoder.h>
#include <framework/core/resourcemanager.h>
#include <framework/core/safepath.h>
#include <framework/core/selfupdate.h>
#include <framework/stdext/logger.h>
#include <framework/stdext/string.h>

ResourceDownloads g_resourceDownloads(g_resources);

namespace
{

    bool fitsWriteSize(std::string_view data, std::string_view name)
    {
        if (data.size() <= std::numeric_limits<uint32_t>::max())
            return true;
        g_logger.error("Unable to write file '{}': data too big", name);
        return false;
    }

    std::string lowered(std::string text)
    {
        stdext::tolower(text);
        return text;
    }

    // An update name from the server, as a path inside the work directory; empty when it would leave it.
    std::string updatePath(std::string_view name)
    {
        const std::filesystem::path relative = SafePath::relative(name, true);
        return relative.empty() ? std::string() : relative.generic_string();
    }
}

template<typename Write>
bool ResourceDownloads::inWorkDir(bool stopWhenUnset, Write&& write)
{
    const std::string previous = m_resources.getWriteDir();
    if (!m_resources.setWriteDir(m_resources.getWorkDir()) && stopWhenUnset)
        return false;
    const bool result = write();
    // With no earlier write directory the work directory stays the write directory.
    if (!previous.empty()) {
        m_resources.setWriteDir(previous);
        m_resources.addSearchPath(m_resources.getWorkDir(), true);
    }
    return result;
}

bool ResourceDownloads::digestMatches(std::string_view data, std::string_view expected, std::string_view name) const
{
    const std::string actual = lowered(m_resources.hooks().sha256(data));
    if (!actual.empty() && actual == lowered(std::string(expected)))
        return true;
    g_logger.error("Downloaded file '{}' does not match its SHA-256 digest", name);
    return false;
}

bool ResourceDownloads::cameOverVerifiedHttps(std::string_view name) const
{
    if (m_resources.isVerifiedDownload(name))
        return true;
    g_logger.error("Downloaded file '{}' did not come over verified HTTPS: it is not used for the update", name);
    return false;
}

bool ResourceDownloads::writeDownloadedFile(const std::string& downloadName, const std::string& path, bool lzma)
{
    const ResourceManager::DownloadData download = m_resources.getDownloadedFile(downloadName);
    if (!download) {
        g_logger.error("Cannot find downloaded file '{}'", downloadName);
        return false;
    }
    std::string data = *download;
    if (lzma) {
        std::string decoded;
        if (!LzmaDecoder().decompress(data, decoded))
            return false;
        data = std::move(decoded);
    }
    const std::string target = ResourceManager::normalizePath(path);
    if (!fitsWriteSize(data, target))
        return false;
    return m_resources.writeFile(target, data.data(), static_cast<uint32_t>(data.size()), true);
}

bool ResourceDownloads::writeDownloadedFileToWorkDir(const std::string& downloadName, const std::string& path, bool lzma)
{
    return inWorkDir(true, [&] { return writeDownloadedFile(downloadName, path, lzma); });
}

bool ResourceDownloads::writeFileContentsToWorkDir(const std::string& path, std::string_view data)
{
    return inWorkDir(true, [&] {
        return fitsWriteSize(data, path) && m_resources.writeFile(path, data.data(), static_cast<uint32_t>(data.size()), true);
    });
}

bool ResourceDownloads::extractDownloadedArchive(const std::string& downloadName, const std::string& destination,
                                                 const std::string& root, bool strip)
{
    const ResourceManager::DownloadData download = m_resources.getDownloadedFile(downloadName);
    if (!download) {
        g_logger.error("Cannot find downloaded archive '{}'", downloadName);
        return false;
    }
    if (download->empty()) {
        g_logger.error("Downloaded archive '{}' is empty", downloadName);
        return false;
    }

    // Every entry is read and checked against the caps before the first write.
    std::vector<ArchiveExtractor::File> files;
    std::string error;
    if (!ArchiveExtractor(m_archiveLimits).read(*download, downloadName, root, strip, files, error)) {
        g_logger.error("{}", error);
        return false;
    }

    std::string target = ResourceManager::normalizePath(destination);
    if (!target.empty() && !target.ends_with('/'))
        target += '/';
    bool wroteSomething = false;
    for (const ArchiveExtractor::File& file : files) {
        const std::string path = target + file.target;
        if (!fitsWriteSize(file.data, path) || !m_resources.writeFile(path, file.data.data(), static_cast<uint32_t>(file.data.size()), true))
            return false;
        wroteSomething = true;
    }
    return wroteSomething;
}

bool ResourceDownloads::extractDownloadedArchiveToWorkDir(const std::string& downloadName, const std::string& destination,
                                                          const std::string& root, bool strip)
{
    return inWorkDir(true, [&] { return extractDownloadedArchive(downloadName, destination, root, strip); });
}

std::map<std::string, std::string> ResourceDownloads::filesChecksums()
{
    std::map<std::string, std::string> checksums;
    for (const std::string& path : m_resources.listDirectoryFiles("/", true, false, true)) {
        PHYSFS_File* file = PHYSFS_openRead(path.c_str());
        if (!file)
            continue;
        const PHYSFS_sint64 length = PHYSFS_fileLength(file);
        std::string data;
        bool readable = length >= 0 && length <= std::numeric_limits<int32_t>::max();
        if (readable) {
            data.resize(static_cast<size_t>(length));
            readable = PHYSFS_readBytes(file, data.data(), data.size()) == length;
        }
        PHYSFS_close(file);
        if (readable)
            checksums.emplace(path, lowered(m_resources.hooks().crc32(data)));
    }
    return checksums;
}

std::string ResourceDownloads::selfChecksum()
{
    if (!m_selfChecksum.empty())
        return m_selfChecksum;
    std::ifstream in(m_resources.getExecutablePath(), std::ios::binary | std::ios::ate);
    if (!in)
        return {};
    const std::streamoff size = in.tellg();
    if (size < 0)
        return {};
    std::string data(static_cast<size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(data.data(), size))
        return {};
    m_selfChecksum = lowered(m_resources.hooks().crc32(data));
    return m_selfChecksum;
}

void ResourceDownloads::updateFiles(const std::map<std::string, std::string>& files)
{
    g_logger.info("Updating client, {} files", files.size());
    inWorkDir(false, [&] {
        for (const auto& [givenName, expectedDigest] : files) {
            std::string name = givenName;
            if (name.size() > 1 && name.front() == '/')
                name.erase(0, 1);
            if (name.empty())
                continue;
            const ResourceManager::DownloadData download = m_resources.getDownload(name);
            if (!download) {
                g_logger.error("Cannot find file: {} in downloads", name);
                continue;
            }
            // Checked before anything is written: a bad download never replaces a good file.
            if (!cameOverVerifiedHttps(name) || !digestMatches(*download, expectedDigest, name))
                continue;
            const std::string path = updatePath(name);
            if (path.empty() || !fitsWriteSize(*download, name)
                || !m_resources.writeFile(path, download->data(), static_cast<uint32_t>(download->size()), true))
                g_logger.error("Cannot write file: {}", name);
        }
        return true;
    });
}

void ResourceDownloads::updateExecutable(std::string fileName, const std::string& expectedDigest)
{
    if (fileName.size() < 3) {
        g_logger.fatal("Invalid executable name");
        return;
    }
    if (fileName.front() == '/')
        fileName.erase(0, 1);
    const ResourceManager::DownloadData download = m_resources.getDownload(fileName);
    if (!download) {
        g_logger.fatal("Cannot find executable: {} in downloads", fileName);
        return;
    }
    if (!cameOverVerifiedHttps(fileName) || !digestMatches(*download, expectedDigest, fileName))
        return;

    inWorkDir(false, [&] {
        const int64_t now = m_clock ? m_clock()
                                    : std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
        const std::string name = SelfUpdate::storedCopyName(m_resources.getExecutablePath(), now);
        g_logger.info("Updating binary file: {}", name);

        if (!fitsWriteSize(*download, name)
            || !m_resources.writeFile(name, download->data(), static_cast<uint32_t>(download->size()), false)) {
            g_logger.fatal("Can't open {} for writing: {}", name, ResourceManager::lastError());
            return false;
        }
        std::error_code ec;
        const std::filesystem::path stored = std::filesystem::path(m_resources.getWorkDir()) / name;
        std::filesystem::permissions(stored,
                                     std::filesystem::perms::owner_all | std::filesystem::perms::group_read | std::filesystem::perms::group_exec
                                         | std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
                                     ec);
        if (ec) {
            g_logger.error("Unable to make '{}' executable: {}", name, ec.message());
            return false;
        }
        // Written last: a copy without its digest is never started.
        const std::string digest = lowered(expectedDigest) + "\n";
        if (!m_resources.writeFile(SelfUpdate::digestFileName(name), digest.data(), static_cast<uint32_t>(digest.size()), false))
            g_logger.error("Unable to record the digest of '{}'", name);
        return true;
    });
}
