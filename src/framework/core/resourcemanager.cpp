#include "resourcemanager.h"

#include <framework/core/initorder.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <limits>
#include <sstream>
#include <system_error>

#include <physfs.h>

#include <framework/core/atomicfile.h>
#include <framework/core/downloadtable.h>
#include <framework/core/lzmadecoder.h>
#include <framework/core/safepath.h>
#include <framework/stdext/exception.h>
#include <framework/stdext/logger.h>
#include <framework/stdext/path.h>
#include <framework/stdext/string.h>

ResourceManager g_resources BRISQUEL_INIT_ORDER(InitOrder::Resources);

namespace
{
    constexpr std::string_view DownloadsDir = "/downloads";
    constexpr std::string_view DownloadsPrefix = "/downloads/";
    constexpr size_t DownloadsPrefixLength = 10;


    struct PhysfsCloser
    {
        void operator()(PHYSFS_File* file) const { PHYSFS_close(file); }
    };
    using PhysfsFilePtr = std::unique_ptr<PHYSFS_File, PhysfsCloser>;

    // The whole file, or an exception naming it: a short read is an error.
    std::string readWhole(PHYSFS_File* file, std::string_view name)
    {
        const PHYSFS_sint64 length = PHYSFS_fileLength(file);
        if (length < 0)
            throw stdext::exception("unable to read file '{}': {}", name, ResourceManager::lastError());
        if (length > std::numeric_limits<int32_t>::max())
            throw stdext::exception("unable to read file '{}': file is 2 GiB or larger", name);
        std::string data(static_cast<size_t>(length), '\0');
        if (PHYSFS_readBytes(file, data.data(), data.size()) != length)
            throw stdext::exception("unable to read file '{}': {}", name, ResourceManager::lastError());
        return data;
    }
}

ResourceManager::ResourceManager() : m_hooks(ResourceHooks::defaults()) {}

void ResourceManager::setHooks(ResourceHooks hooks)
{
    const ResourceHooks defaults = ResourceHooks::defaults();
    if (!hooks.currentSourcePath) hooks.currentSourcePath = defaults.currentSourcePath;
    if (!hooks.preparingDrawPool) hooks.preparingDrawPool = defaults.preparingDrawPool;
    if (!hooks.organizationName) hooks.organizationName = defaults.organizationName;
    if (!hooks.compactName) hooks.compactName = defaults.compactName;
    if (!hooks.crc32) hooks.crc32 = defaults.crc32;
    if (!hooks.sha256) hooks.sha256 = defaults.sha256;
    m_hooks = std::move(hooks);
}

// ---- Directories and the search path -------------------------------------

void ResourceManager::init(const char* argv0)
{
    PHYSFS_init(argv0);
    PHYSFS_permitSymbolicLinks(1);

    std::error_code ec;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        executable = argv0 ? argv0 : "";
    m_executablePath = std::filesystem::absolute(executable);
}

void ResourceManager::terminate()
{
    m_userDirLock.release();
    m_writeDirInUse = false;
    // The library's own error reporting is not usable before init.
    if (PHYSFS_isInit())
        PHYSFS_deinit();
}

bool ResourceManager::discoverWorkDir(const std::string& existentFile)
{
    const std::string currentDir = stdext::currentDirectory();
    const std::string baseDir = getBaseDir();
    const std::string candidates[] = {
        currentDir,
        baseDir,
        baseDir + "/game_data/",
        baseDir + "../",
        baseDir + "../share/" + m_hooks.compactName() + "/",
    };

    for (const std::string& dir : candidates) {
        if (dir.empty() || PHYSFS_mount(dir.c_str(), nullptr, 0) == 0)
            continue;
        if (PHYSFS_exists(existentFile.c_str())) {
            g_logger.debug("Found work dir at '{}'", dir);
            m_workDir = dir;
            return true;
        }
        PHYSFS_unmount(dir.c_str());
    }
    return false;
}

std::string ResourceManager::getBaseDir() const
{
    const char* dir = PHYSFS_getBaseDir();
    return dir ? dir : "";
}

std::string ResourceManager::getUserDir() const
{
    const std::string organization = m_hooks.organizationName();
    const std::string application = m_hooks.compactName();
    // An empty or relative XDG_DATA_HOME counts as unset (the base-directory
    // rules), where the file-system library would put the folder at the root
    // or below the current directory.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] != '/') {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') {
            g_logger.error("No user directory: XDG_DATA_HOME is not an absolute path and HOME is not set");
            return {};
        }
        const std::filesystem::path dir = std::filesystem::path(home) / ".local" / "share" / application;
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            g_logger.error("Unable to create user directory '{}': {}", dir.string(), ec.message());
            return {};
        }
        return dir.string() + "/";
    }
    const char* dir = PHYSFS_getPrefDir(organization.c_str(), application.c_str());
    return dir ? dir : "";
}

bool ResourceManager::setupUserWriteDir(const std::string& appWriteDirName)
{
    if (!m_userDir.empty()) {
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(m_userDir, ec);
        if (ec) {
            g_logger.error("Unable to resolve user directory '{}': {}", m_userDir, ec.message());
            return false;
        }
        std::filesystem::create_directories(absolute, ec);
        if (ec) {
            g_logger.error("Unable to create user directory '{}': {}", absolute.generic_string(), ec.message());
            return false;
        }
        return claimUserWriteDir(absolute.generic_string());
    }

    const std::string base = getUserDir();
    const std::string full = base + appWriteDirName;
    if (PHYSFS_setWriteDir(full.c_str()) != 0
        || (PHYSFS_setWriteDir(base.c_str()) != 0 && PHYSFS_mkdir(appWriteDirName.c_str()) != 0))
        return claimUserWriteDir(full);

    g_logger.error("Unable to create write directory '{}': {}", full, ResourceManager::lastError());
    return false;
}

// Two copies of the program on one user directory would overwrite each
// other's settings: the second one reads the directory but writes nothing there.
bool ResourceManager::claimUserWriteDir(const std::string& directory)
{
    const DirectoryLock::Result claim = m_userDirLock.take(directory);
    m_writeDirInUse = claim == DirectoryLock::Result::HeldElsewhere;
    if (!m_writeDirInUse)
        return setWriteDir(directory);
    g_logger.error("The user directory '{}' is in use by another copy of the program: this one reads it but writes nothing "
                   "there, and keeps none of its settings",
                   directory);
    if (m_hooks.userDirInUse)
        m_hooks.userDirInUse(directory);
    PHYSFS_setWriteDir(nullptr);
    if (!m_writeDir.empty())
        removeSearchPath(m_writeDir);
    m_writeDir = directory;
    if (!addSearchPath(directory, false))
        g_logger.error("Unable to add write '{}' directory to search path", directory);
    return true;
}

bool ResourceManager::setWriteDir(const std::string& writeDir)
{
    if (PHYSFS_setWriteDir(writeDir.c_str()) == 0) {
        g_logger.error("Unable to set write directory '{}': {}", writeDir, ResourceManager::lastError());
        return false;
    }
    // Written to from now on, whatever held the user directory.
    m_writeDirInUse = false;
    if (!m_writeDir.empty())
        removeSearchPath(m_writeDir);
    m_writeDir = writeDir;
    if (!addSearchPath(writeDir, false))
        g_logger.error("Unable to add write '{}' directory to search path", writeDir);
    return true;
}

bool ResourceManager::mount(const std::string& path, bool pushFront) const
{
    return PHYSFS_mount(path.c_str(), nullptr, pushFront ? 0 : 1) != 0;
}

bool ResourceManager::addSearchPath(const std::string& path, bool pushFront)
{
    std::string mounted = path;
    if (!mount(path, pushFront)) {
        bool found = false;
        for (const std::string& searchPath : m_searchPaths) {
            const std::string combined = searchPath + path;
            if (mount(combined, pushFront)) {
                mounted = combined;
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    if (pushFront)
        m_searchPaths.push_front(mounted);
    else
        m_searchPaths.push_back(mounted);
    return true;
}

bool ResourceManager::removeSearchPath(const std::string& path)
{
    if (PHYSFS_unmount(path.c_str()) == 0)
        return false;
    const auto it = std::find(m_searchPaths.begin(), m_searchPaths.end(), path);
    if (it != m_searchPaths.end())
        m_searchPaths.erase(it);
    return true;
}

// ---- Virtual files and path resolution -----------------------------------

std::string ResourceManager::resolvePath(std::string_view path) const
{
    std::string result;
    if (!path.empty() && path.front() == '/')
        result = path;
    else if (m_hooks.preparingDrawPool())
        result = "/" + std::string(path);
    else
        result = "/" + m_hooks.currentSourcePath() + "/" + std::string(path);
    stdext::replaceAll(result, "//", "/");
    return result;
}

bool ResourceManager::isFileType(std::string_view filename, std::string_view type)
{
    return filename.size() >= type.size() + 1 && filename.ends_with(type)
        && filename[filename.size() - type.size() - 1] == '.';
}

std::string ResourceManager::guessFilePath(std::string_view filename, std::string_view type)
{
    if (isFileType(filename, type))
        return std::string(filename);
    return fmt::format("{}.{}", filename, type);
}

bool ResourceManager::fileExists(std::string_view fileName) const
{
    if (fileName.starts_with(DownloadsDir))
        return getDownload(fileName.substr(DownloadsDir.size())) != nullptr;
    return PHYSFS_exists(resolvePath(fileName).c_str()) != 0 && !directoryExists(fileName);
}

bool ResourceManager::directoryExists(std::string_view directoryName) const
{
    if (directoryName == DownloadsDir)
        return true;
    PHYSFS_Stat stat{};
    return PHYSFS_stat(resolvePath(directoryName).c_str(), &stat) != 0 && stat.filetype == PHYSFS_FILETYPE_DIRECTORY;
}

std::string ResourceManager::getRealDir(std::string_view path) const
{
    const char* dir = PHYSFS_getRealDir(resolvePath(path).c_str());
    return dir ? dir : "";
}

std::string ResourceManager::lastError()
{
    const char* text = PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode());
    return text ? text : "unknown error";
}

std::string ResourceManager::getRealPath(std::string_view path) const
{
    return getRealDir(path) + "/" + std::string(path);
}

int64_t ResourceManager::getFileTime(std::string_view path) const
{
    return stdext::fileModificationTime(getRealPath(path));
}

std::string ResourceManager::readFileContents(std::string_view fileName) const
{
    const std::string resolved = resolvePath(fileName);
    if (resolved.starts_with(DownloadsPrefix)) {
        if (const DownloadData download = getDownload(std::string_view(resolved).substr(DownloadsPrefixLength)))
            return *download;
    }

    const PhysfsFilePtr file(PHYSFS_openRead(resolved.c_str()));
    if (!file)
        throw stdext::exception("unable to open file '{}': {}", resolved, ResourceManager::lastError());
    return readWhole(file.get(), resolved);
}

void ResourceManager::readFileStream(std::string_view fileName, std::iostream& out) const
{
    const std::string contents = readFileContents(fileName);
    if (contents.empty()) {
        out.clear(std::ios::eofbit);
        return;
    }
    out.clear();
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    out.seekg(0, std::ios::beg);
}

FileStreamPtr ResourceManager::openFile(std::string_view fileName) const
{
    const std::string resolved = resolvePath(fileName);
    PHYSFS_File* file = PHYSFS_openRead(resolved.c_str());
    if (!file)
        throw stdext::exception("unable to open file '{}': {}", resolved, ResourceManager::lastError());
    return std::make_shared<FileStream>(resolved, file, false);
}

FileStreamPtr ResourceManager::createFile(std::string_view fileName) const
{
    // The data goes to a temporary file that replaces the target when the stream closes.
    const std::string name(fileName);
    const std::string tempName = AtomicFile::tempNameFor(name);
    PHYSFS_File* file = PHYSFS_openWrite(tempName.c_str());
    if (!file)
        throw stdext::exception("failed to create file '{}': {}", name, ResourceManager::lastError());
    auto stream = std::make_shared<FileStream>(name, file, true);
    stream->setPendingReplace(tempName, name);
    return stream;
}

std::string ResourceManager::normalizePath(std::string_view path)
{
    std::string result(path);
    std::replace(result.begin(), result.end(), '\\', '/');
    const size_t first = result.find_first_not_of('/');
    result.erase(0, first == std::string::npos ? result.size() : first);
    return result;
}

bool ResourceManager::makeDirectories(std::string_view directory) const
{
    const char* writeDir = PHYSFS_getWriteDir();
    std::string prefix;
    size_t start = 0;
    while (start <= directory.size()) {
        size_t end = directory.find('/', start);
        if (end == std::string_view::npos)
            end = directory.size();
        const std::string_view component = directory.substr(start, end - start);
        start = end + 1;
        if (component.empty())
            continue;
        if (!prefix.empty())
            prefix += '/';
        prefix += component;

        PHYSFS_Stat stat{};
        if (PHYSFS_stat(prefix.c_str(), &stat) != 0) {
            if (stat.filetype != PHYSFS_FILETYPE_DIRECTORY) {
                g_logger.error("Unable to create directory '{}': path is a file", prefix);
                return false;
            }
            // A directory of another search-path entry still has to exist in the write directory.
            std::error_code ec;
            if (!writeDir || std::filesystem::is_directory(std::filesystem::path(writeDir) / prefix, ec))
                continue;
        }
        if (PHYSFS_mkdir(prefix.c_str()) == 0) {
            g_logger.error("Unable to create directory '{}': {}", prefix, ResourceManager::lastError());
            return false;
        }
    }
    return true;
}

bool ResourceManager::writeFile(std::string_view fileName, const void* data, uint32_t size, bool createDirectories) const
{
    // A copy that only reads the user directory was told so at its start:
    // each save it leaves out is no new error.
    if (m_writeDirInUse)
        return false;
    const std::string path = normalizePath(fileName);
    if (createDirectories) {
        const size_t slash = path.rfind('/');
        const std::string parent = slash == std::string::npos ? std::string() : path.substr(0, slash);
        if (!parent.empty() && !makeDirectories(parent))
            return false;
    }

    // Written under a temporary name and renamed into place, so a failed
    // write never leaves a truncated file.
    const std::string tempName = AtomicFile::tempNameFor(path);
    PHYSFS_File* file = PHYSFS_openWrite(tempName.c_str());
    if (!file) {
        g_logger.error("Unable to write '{}': {}", path, ResourceManager::lastError());
        return false;
    }
    // The library keeps its last error code until it is read, and a short
    // write sets none: a stale code ("not found" from an earlier lookup)
    // would be reported. Writing the rest again gets the system's reason.
    PHYSFS_getLastErrorCode();
    const auto* bytes = static_cast<const char*>(data);
    uint32_t done = 0;
    std::string writeError;
    while (done < size) {
        const PHYSFS_sint64 written = PHYSFS_writeBytes(file, bytes + done, size - done);
        if (written <= 0) {
            const PHYSFS_ErrorCode code = PHYSFS_getLastErrorCode();
            const char* text = code == PHYSFS_ERR_OK ? nullptr : PHYSFS_getErrorByCode(code);
            writeError = text ? text : "write failed";
            break;
        }
        done += static_cast<uint32_t>(written);
    }
    PHYSFS_getLastErrorCode();
    const bool closed = PHYSFS_close(file) != 0;
    if (!writeError.empty() || !closed) {
        g_logger.error("Unable to write file '{}': {}", path, writeError.empty() ? ResourceManager::lastError() : writeError);
        AtomicFile::discard(tempName);
        return false;
    }
    std::string error;
    if (!AtomicFile::replace(tempName, path, error)) {
        g_logger.error("Unable to write file '{}': {}", path, error);
        return false;
    }
    return true;
}

bool ResourceManager::writeFileContents(std::string_view fileName, std::string_view data) const
{
    if (data.size() > std::numeric_limits<uint32_t>::max()) {
        g_logger.error("Unable to write file '{}': data too big", fileName);
        return false;
    }
    return writeFile(fileName, data.data(), static_cast<uint32_t>(data.size()), false);
}

bool ResourceManager::deleteFile(std::string_view fileName) const
{
    return PHYSFS_delete(resolvePath(fileName).c_str()) != 0;
}

bool ResourceManager::makeDir(std::string_view directory) const
{
    return PHYSFS_mkdir(std::string(directory).c_str()) != 0;
}

ResourceManager::DownloadData ResourceManager::getDownload(std::string_view name) const
{
    if (name.starts_with('/'))
        name.remove_prefix(1);
    return m_hooks.downloads ? m_hooks.downloads->find(name) : nullptr;
}

bool ResourceManager::isVerifiedDownload(std::string_view name) const
{
    if (name.starts_with('/'))
        name.remove_prefix(1);
    return m_hooks.downloads && m_hooks.downloads->cameOverVerifiedHttps(name);
}

ResourceManager::DownloadData ResourceManager::getDownloadedFile(std::string_view path) const
{
    std::string name = normalizePath(path);
    if (name.starts_with("downloads/"))
        name.erase(0, DownloadsPrefixLength);
    return getDownload(name);
}

// ---- Whole virtual directories and whole files ----------------------------

std::list<std::string> ResourceManager::listDirectoryFiles(std::string_view directory, bool fullPath, bool raw, bool recursive) const
{
    std::list<std::string> files;
    listDirectoryInto(std::string(directory), fullPath, raw, recursive, 0, files);
    files.sort();
    return files;
}

void ResourceManager::listDirectoryInto(const std::string& directory, bool fullPath, bool raw, bool recursive, int depth,
                                        std::list<std::string>& out) const
{
    const std::string dir = raw ? directory : resolvePath(directory);
    char** names = PHYSFS_enumerateFiles(dir.c_str());
    if (!names)
        return;
    const std::unique_ptr<char*, void (*)(void*)> release(names, PHYSFS_freeList);

    for (char** name = names; *name; ++name) {
        std::string entry = *name;
        if (fullPath)
            entry = dir == "/" ? "/" + entry : dir + "/" + entry;
        if (recursive && directoryExists("/" + entry)) {
            if (depth + 1 >= MaxListingDepth) {
                g_logger.warning("Directory '{}' is nested too deep to list", entry);
                continue;
            }
            listDirectoryInto(entry, fullPath, raw, recursive, depth + 1, out);
        } else {
            out.push_back(std::move(entry));
        }
    }
}

void ResourceManager::searchAndAddPackages(std::string_view packagesDir, std::string_view packageExt)
{
    const std::string resolvedDir = resolvePath(packagesDir);
    for (const std::string& name : listDirectoryFiles(packagesDir)) {
        if (!name.ends_with(packageExt))
            continue;
        // The entry that provides the package, joined with the package's own
        // path inside it: for the root this is the entry, "/" and the name.
        const std::string virtualPath = resolvedDir + "/" + name;
        const std::string package = getRealDir(virtualPath) + "/" + normalizePath(resolvePath(virtualPath));
        if (!addSearchPath(package, true))
            g_logger.error("Unable to read package '{}': {}", package, ResourceManager::lastError());
    }
}

std::string ResourceManager::fileChecksum(const std::string& path)
{
    if (const auto it = m_checksumCache.find(path); it != m_checksumCache.end())
        return it->second;

    const PhysfsFilePtr file(PHYSFS_openRead(path.c_str()));
    if (!file)
        return {};
    std::string data;
    try {
        data = readWhole(file.get(), path);
    } catch (const stdext::exception&) {
        return {};
    }
    std::string checksum = m_hooks.crc32(data);
    m_checksumCache.emplace(path, checksum);
    return checksum;
}

std::string ResourceManager::fileSha256(std::string_view fileName) const
{
    try {
        return m_hooks.sha256(readFileContents(fileName));
    } catch (const std::exception& e) {
        g_logger.debug("Unable to read '{}' for SHA-256: {}", fileName, e.what());
        return {};
    }
}

bool ResourceManager::decompressLzma(std::string_view input, std::string& output)
{
    return LzmaDecoder().decompress(input, output);
}

// ---- Work-directory files and native paths --------------------------------

std::filesystem::path ResourceManager::safeRelativePath(std::string_view path)
{
    // Work-directory texts are virtual-style paths: every leading slash means
    // "from the work directory", so "//server/share/x" is a plain relative name.
    return SafePath::relative(normalizePath(path), false);
}

bool ResourceManager::fileExistsInWorkDir(std::string_view path) const
{
    const std::filesystem::path relative = safeRelativePath(path);
    if (relative.empty())
        return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(m_workDir) / relative, ec);
}

std::string ResourceManager::readFileContentsFromWorkDir(std::string_view path) const
{
    const std::filesystem::path relative = safeRelativePath(path);
    if (relative.empty())
        throw stdext::exception("invalid workdir file path '{}'", path);

    const std::filesystem::path full = std::filesystem::path(m_workDir) / relative;
    std::ifstream in(full, std::ios::binary);
    if (!in)
        throw stdext::exception("unable to open workdir file '{}'", full.generic_string());
    std::ostringstream contents;
    contents << in.rdbuf();
    if (in.bad() || contents.bad())
        throw stdext::exception("unable to read workdir file '{}'", full.generic_string());
    return std::move(contents).str();
}

std::string ResourceManager::fileSha256InWorkDir(std::string_view path) const
{
    try {
        return m_hooks.sha256(readFileContentsFromWorkDir(path));
    } catch (const std::exception& e) {
        g_logger.debug("Unable to read workdir file '{}' for SHA-256: {}", path, e.what());
        return {};
    }
}

std::vector<std::string> ResourceManager::getDirectoryFiles(const std::string& directory, bool fileNamesOnly, bool recursive)
{
    std::vector<std::string> files;
    const std::filesystem::path dir(directory);
    std::error_code ec;
    const bool exists = std::filesystem::exists(dir, ec);
    if (ec && ec != std::errc::no_such_file_or_directory)
        throw std::filesystem::filesystem_error("status", dir, ec);
    if (!exists)
        return files;
    listNativeInto(dir, fileNamesOnly, recursive, 0, files);
    return files;
}

void ResourceManager::listNativeInto(const std::filesystem::path& directory, bool fileNamesOnly, bool recursive, int depth,
                                     std::vector<std::string>& out)
{
    addSearchPath(directory.generic_string(), true);
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        if (recursive) {
            std::error_code ec;
            const bool isDir = entry.is_directory(ec);
            if (ec && ec != std::errc::no_such_file_or_directory)
                throw std::filesystem::filesystem_error("status", entry.path(), ec);
            if (isDir) {
                if (depth + 1 >= MaxListingDepth) {
                    g_logger.warning("Directory '{}' is nested too deep to list", entry.path().generic_string());
                    continue;
                }
                listNativeInto(entry.path(), fileNamesOnly, recursive, depth + 1, out);
                continue;
            }
        }
        out.push_back(fileNamesOnly ? entry.path().filename().string() : entry.path().generic_string());
    }
}

std::string ResourceManager::getFileName(std::string_view path)
{
    const size_t separator = path.find_last_of("/\\");
    return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

std::string ResourceManager::mapArchiveEntryPath(std::string_view entryText, std::string_view rootText, bool strip)
{
    std::string entry(entryText);
    std::string root(rootText);
    std::replace(entry.begin(), entry.end(), '\\', '/');
    std::replace(root.begin(), root.end(), '\\', '/');
    while (entry.starts_with("./"))
        entry.erase(0, 2);
    root = normalizePath(root);

    // A root without an extension names a directory.
    if (!root.empty() && !root.ends_with('/') && !std::filesystem::path(root).filename().has_extension())
        root += '/';

    std::string candidate;
    if (!root.empty()) {
        size_t pos = entry.find(root);
        while (pos != std::string::npos && pos != 0 && entry[pos - 1] != '/')
            pos = entry.find(root, pos + 1);
        if (pos == std::string::npos)
            return {};
        candidate = strip ? entry.substr(pos + root.size()) : entry.substr(pos);
    } else {
        candidate = entry;
        const size_t slash = entry.find('/');
        if (strip && slash != std::string::npos)
            candidate = entry.substr(slash + 1);
    }
    if (candidate.empty())
        return {};
    const std::filesystem::path safe = SafePath::relative(candidate, false);
    return safe.empty() ? std::string() : safe.generic_string();
}
