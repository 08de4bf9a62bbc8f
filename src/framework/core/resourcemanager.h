#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <iosfwd>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <framework/core/filestream.h>
#include <framework/core/resourcehooks.h>
#include <framework/stdext/directorylock.h>

// The program's door to its data: one search path of mounted directories and
// archives read through virtual paths, and one write directory.
class ResourceManager
{
public:
    // The text of the file system's last error on this thread.
    static std::string lastError();

    using DownloadData = std::shared_ptr<const std::string>;

    // Recursive listings stop this deep: symbolic links may form cycles, and
    // the system refuses paths through more than 40 links anyway.
    static constexpr int MaxListingDepth = 32;

    ResourceManager();

    void setHooks(ResourceHooks hooks);
    const ResourceHooks& hooks() const { return m_hooks; }

    // Directories and the search path.
    void init(const char* argv0);
    void terminate();
    bool discoverWorkDir(const std::string& existentFile);
    std::string getBaseDir() const;
    std::string getUserDir() const;
    std::string getWorkDir() const { return m_workDir; }
    std::string getWriteDir() const { return m_writeDir; }
    const std::filesystem::path& getExecutablePath() const { return m_executablePath; }
    void setUserDirOption(std::string userDir) { m_userDir = std::move(userDir); }
    // Sets up the user directory as the write directory; while another copy of
    // the program holds it, it is only read: a write fails and logs nothing
    // more (isWriteDirInUse answers true, until setWriteDir sets another).
    bool setupUserWriteDir(const std::string& appWriteDirName);
    bool isWriteDirInUse() const { return m_writeDirInUse; }
    bool setWriteDir(const std::string& writeDir);
    bool addSearchPath(const std::string& path, bool pushFront = false);
    bool removeSearchPath(const std::string& path);
    std::deque<std::string> getSearchPaths() const { return m_searchPaths; }

    // Virtual files and path resolution.
    std::string resolvePath(std::string_view path) const;
    static bool isFileType(std::string_view filename, std::string_view type);
    static std::string guessFilePath(std::string_view filename, std::string_view type);
    bool fileExists(std::string_view fileName) const;
    bool directoryExists(std::string_view directoryName) const;
    std::string getRealDir(std::string_view path) const;
    std::string getRealPath(std::string_view path) const;
    int64_t getFileTime(std::string_view path) const;
    std::string readFileContents(std::string_view fileName) const;
    void readFileStream(std::string_view fileName, std::iostream& out) const;
    FileStreamPtr openFile(std::string_view fileName) const;
    FileStreamPtr createFile(std::string_view fileName) const;
    static std::string normalizePath(std::string_view path);
    bool makeDirectories(std::string_view directory) const;
    bool writeFile(std::string_view fileName, const void* data, uint32_t size, bool createDirectories = false) const;
    bool writeFileContents(std::string_view fileName, std::string_view data) const;
    bool deleteFile(std::string_view fileName) const;
    bool makeDir(std::string_view directory) const;
    DownloadData getDownload(std::string_view name) const;
    bool isVerifiedDownload(std::string_view name) const;
    DownloadData getDownloadedFile(std::string_view path) const;

    // Whole virtual directories and whole files.
    std::list<std::string> listDirectoryFiles(std::string_view directory, bool fullPath = false, bool raw = false, bool recursive = false) const;
    void searchAndAddPackages(std::string_view packagesDir, std::string_view packageExt);
    std::string fileChecksum(const std::string& path);
    std::string fileSha256(std::string_view fileName) const;

    // Decodes one in-memory .xz, .lzma or lzip stream, at most 256 MiB of output.
    static bool decompressLzma(std::string_view input, std::string& output);

    // Work-directory files and native paths.
    static std::filesystem::path safeRelativePath(std::string_view path);
    bool fileExistsInWorkDir(std::string_view path) const;
    std::string readFileContentsFromWorkDir(std::string_view path) const;
    std::string fileSha256InWorkDir(std::string_view path) const;
    std::vector<std::string> getDirectoryFiles(const std::string& directory, bool fileNamesOnly, bool recursive);
    static std::string getFileName(std::string_view path);
    static std::string mapArchiveEntryPath(std::string_view entry, std::string_view root, bool strip);

private:
    bool mount(const std::string& path, bool pushFront) const;
    bool claimUserWriteDir(const std::string& directory);
    void listDirectoryInto(const std::string& directory, bool fullPath, bool raw, bool recursive, int depth,
                           std::list<std::string>& out) const;
    void listNativeInto(const std::filesystem::path& directory, bool fileNamesOnly, bool recursive, int depth,
                        std::vector<std::string>& out);

    std::string m_workDir;
    std::string m_writeDir;
    std::string m_userDir;
    DirectoryLock m_userDirLock;
    bool m_writeDirInUse{ false };
    std::filesystem::path m_executablePath;
    std::deque<std::string> m_searchPaths;
    std::unordered_map<std::string, std::string> m_checksumCache;
    ResourceHooks m_hooks;
};

extern ResourceManager g_resources;
