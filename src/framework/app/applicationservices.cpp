#include "applicationservices.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <type_traits>

#include <fmt/format.h>

#include <framework/app/graphicalapplication.h>
#include <framework/app/loggerconnection.h>
#include <framework/app/modulemanager.h>
#include <framework/app/soundsettingsreader.h>
#include <framework/core/config.h>
#include <framework/core/crypt.h>
#include <framework/core/eventdispatcher.h>
#include <framework/core/resourcefilesystem.h>
#include <framework/core/resourcemanager.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/http/http.h>
#include <framework/luaengine/luainterface.h>
#include <framework/platform/buildinfo.h>
#include <framework/platform/crashhandler.h>
#include <framework/platform/platform.h>
#include <framework/platform/platformwindow.h>
#include <framework/qvml/qvmldocument.h>
#include <framework/stdext/logger.h>

namespace
{
    // Stateless and never destroyed, so it serves even the saves of a late exit.
    constinit const ResourceFileSystem resourceFiles{};
    static_assert(std::is_trivially_destructible_v<ResourceFileSystem>);

    // The report goes only into the user directory, so it must exist before
    // the handler is armed; without it there is no report file.
    std::string createCrashReportDirectory(const std::string& userDir)
    {
        if (userDir.empty()) {
            g_logger.error("No user directory: crash reports will not be saved");
            return {};
        }
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(userDir, error);
        if (!error)
            std::filesystem::create_directories(absolute, error);
        if (!error && !std::filesystem::is_directory(absolute, error))
            error = std::make_error_code(std::errc::not_a_directory);
        if (error) {
            g_logger.error("Unable to create user directory '{}', crash reports will not be saved: {}", userDir,
                           error.message());
            return {};
        }
        return absolute.string();
    }

    // The copy that owns the user directory writes its report there under the
    // usual name; this one, which only reads the directory, writes its own
    // beside it under a name no other copy takes.
    void setCrashReportsAside()
    {
        CrashHandler::setReportName(fmt::format("crashreport-{}.log", getpid()));
        const std::string path = CrashHandler::getReportPath();
        if (!path.empty())
            g_logger.warning("A crash of this copy is reported in '{}', beside the other copy's report", path);
    }
}

void connectApplicationServices()
{
    appservices::connectLogger();
    appservices::connectSoundSettings();

    g_platform.setScheduler([](std::function<void()> task, int delayMs) { g_dispatcher.scheduleEvent(std::move(task), delayMs); });

    g_lua.setFileSystem(&resourceFiles);
    Config::setFileSystem(&resourceFiles);
    QVMLDocument::setFileSystem(&resourceFiles);
    g_modules.setHooks({ [](const std::string& title) { g_window.setTitle(title); }, [] { return g_app.getName(); } });

    ResourceHooks hooks = ResourceHooks::defaults();
    hooks.preparingDrawPool = [] { return DrawPoolManager::getCurrentType() != DrawPoolType::LAST; };
    hooks.organizationName = [] { return g_app.getOrganizationName(); };
    hooks.compactName = [] { return g_app.getCompactName(); };
    hooks.downloads = g_http.getDownloadTable();
    hooks.userDirInUse = [](const std::string&) { setCrashReportsAside(); };
    g_resources.setHooks(std::move(hooks));

    CryptKeySource keySource = CryptKeySource::linuxDefaults();
    keySource.cpuName = [] { return g_platform.getCPUName(); };
    keySource.osName = [] { return g_platform.getOSName(); };
    g_crypt.setKeySource(std::move(keySource));
}

void prepareCrashReports(const std::string& userDirOption)
{
    CrashHandler::ApplicationInfo info;
    info.name = g_app.getName();
    // The program's own version and commit: the scripts' version texts name no build.
    info.version = BuildInfo::getVersion();
    info.buildRevision = BuildInfo::getRevision();
    info.buildCommit = BuildInfo::getCommit();
    CrashHandler::setApplicationInfo(info);
    const std::string userDir = userDirOption.empty() ? g_resources.getUserDir() : userDirOption;
    CrashHandler::setReportDirectory(createCrashReportDirectory(userDir));
}
