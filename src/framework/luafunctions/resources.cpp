#include <framework/core/resourcedownloads.h>
#include <framework/core/resourcemanager.h>
#include <framework/luaengine/luabinder.h>
#include <framework/luafunctions/bindinglisting.h>
#include <framework/luafunctions/framevalues.h>
#include <framework/luafunctions/frameworkbindings.h>

// g_resources: the virtual file system, the work, user and write directories,
// finished downloads and the self-update files.
[[gnu::cold]] void luafunctions::registerResources()
{
    using luabinder::make_callable_binding;
    using luabinder::make_function_binding;
    using luabinder::make_singleton_binding;

    ResourceManager* const resources = &g_resources;
    ResourceDownloads* const downloads = &g_resourceDownloads;

    declareSingleton("g_resources");
    const auto bind = [](std::string_view name, LuaCppFunction function) { bindSingleton("g_resources", name, std::move(function)); };
    bind("addSearchPath", make_singleton_binding(&ResourceManager::addSearchPath, resources));
    bind("setupUserWriteDir", make_singleton_binding(&ResourceManager::setupUserWriteDir, resources));
    bind("isWriteDirInUse", make_singleton_binding(&ResourceManager::isWriteDirInUse, resources));
    bind("setWriteDir", make_singleton_binding(&ResourceManager::setWriteDir, resources));
    bind("searchAndAddPackages", make_singleton_binding(&ResourceManager::searchAndAddPackages, resources));
    bind("removeSearchPath", make_singleton_binding(&ResourceManager::removeSearchPath, resources));
    bind("fileExists", make_singleton_binding(&ResourceManager::fileExists, resources));
    bind("fileExistsInWorkDir", make_singleton_binding(&ResourceManager::fileExistsInWorkDir, resources));
    bind("directoryExists", make_singleton_binding(&ResourceManager::directoryExists, resources));
    bind("getRealDir", make_singleton_binding(&ResourceManager::getRealDir, resources));
    bind("getWorkDir", make_singleton_binding(&ResourceManager::getWorkDir, resources));
    bind("getUserDir", make_singleton_binding(&ResourceManager::getUserDir, resources));
    bind("getWriteDir", make_singleton_binding(&ResourceManager::getWriteDir, resources));
    bind("getSearchPaths", make_singleton_binding(&ResourceManager::getSearchPaths, resources));
    bind("getRealPath", make_singleton_binding(&ResourceManager::getRealPath, resources));
    bind("listDirectoryFiles", make_singleton_binding(&ResourceManager::listDirectoryFiles, resources));
    bind("getDirectoryFiles", make_singleton_binding(&ResourceManager::getDirectoryFiles, resources));
    bind("readFileContents", make_singleton_binding(&ResourceManager::readFileContents, resources));
    bind("readFileContentsFromWorkDir", make_singleton_binding(&ResourceManager::readFileContentsFromWorkDir, resources));
    // File contents are bytes: taken whole as a string, since a view of a Lua
    // string ends at its first zero byte.
    bind("writeFileContents", make_callable_binding([resources](const std::string& fileName, const std::string& data) {
        return resources->writeFileContents(fileName, data);
    }));
    bind("guessFilePath", make_function_binding(&ResourceManager::guessFilePath));
    bind("isFileType", make_function_binding(&ResourceManager::isFileType));
    bind("getFileName", make_function_binding(&ResourceManager::getFileName));
    bind("getFileTime", make_singleton_binding(&ResourceManager::getFileTime, resources));
    bind("makeDir", make_singleton_binding(&ResourceManager::makeDir, resources));
    bind("deleteFile", make_singleton_binding(&ResourceManager::deleteFile, resources));
    bind("resolvePath", make_singleton_binding(&ResourceManager::resolvePath, resources));
    bind("fileChecksum", make_singleton_binding(&ResourceManager::fileChecksum, resources));
    bind("fileSha256", make_singleton_binding(&ResourceManager::fileSha256, resources));
    bind("fileSha256InWorkDir", make_singleton_binding(&ResourceManager::fileSha256InWorkDir, resources));
    bind("writeDownloadedFile", make_singleton_binding(&ResourceDownloads::writeDownloadedFile, downloads));
    bind("writeDownloadedFileToWorkDir", make_singleton_binding(&ResourceDownloads::writeDownloadedFileToWorkDir, downloads));
    bind("extractDownloadedArchive", make_singleton_binding(&ResourceDownloads::extractDownloadedArchive, downloads));
    bind("extractDownloadedArchiveToWorkDir", make_singleton_binding(&ResourceDownloads::extractDownloadedArchiveToWorkDir, downloads));
    bind("extractDownloadedZip", make_singleton_binding(&ResourceDownloads::extractDownloadedZip, downloads));
    bind("writeFileContentsToWorkDir", make_callable_binding([downloads](const std::string& path, const std::string& data) {
        return downloads->writeFileContentsToWorkDir(path, data);
    }));
    bind("filesChecksums", make_singleton_binding(&ResourceDownloads::filesChecksums, downloads));
    bind("selfChecksum", make_singleton_binding(&ResourceDownloads::selfChecksum, downloads));
    // Each file name comes with the digest its download must have, and so does the executable.
    bind("updateFiles", make_singleton_binding(&ResourceDownloads::updateFiles, downloads));
    bind("updateExecutable", make_singleton_binding(&ResourceDownloads::updateExecutable, downloads));
    bind("createArchive", make_singleton_binding(&ResourceDownloads::createArchive, downloads));
    bind("decompressArchive", make_singleton_binding(&ResourceDownloads::decompressArchive, downloads));
}
