#include "platform.h"

#include "devicenames.h"

#include <framework/platform/initorder.h>

#include <framework/stdext/logger.h>
#include <framework/stdext/path.h>

#include <dirent.h>
#include <malloc.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unordered_map>

extern char** environ;

Platform g_platform BRISQUEL_INIT_ORDER(InitOrder::Platform);

namespace
{
    bool spawnDetached(const std::string& program, const std::vector<std::string>& args)
    {
        std::vector<char*> argv;
        argv.reserve(args.size() + 2);
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);

        pid_t pid = 0;
        const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
        if (rc != 0) {
            g_logger.error("Unable to start '{}': {}", program, std::strerror(rc));
            return false;
        }
        // Reap the child when it ends so that it does not stay a zombie.
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        }).detach();
        return true;
    }

    // The value after "key:" of the first line that begins with key.
    std::string findProcField(const std::string& path, std::string_view key)
    {
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            if (line.compare(0, key.size(), key) != 0)
                continue;
            const size_t colon = line.find(':', key.size());
            if (colon == std::string::npos)
                continue;
            const size_t begin = line.find_first_not_of(" \t", colon + 1);
            if (begin == std::string::npos)
                return {};
            const size_t end = line.find_last_not_of(" \t\r");
            return line.substr(begin, end - begin + 1);
        }
        return {};
    }

    // A figure such as "16318112 kB" in bytes.
    double kilobytes(const std::string& value)
    {
        try {
            return double(std::stoull(value)) * 1024.0;
        } catch (const std::exception&) {
            return 0;
        }
    }

    std::string readWholeFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    // The kernel keeps only this many bytes of a process name.
    constexpr size_t maxCommLength = 15;

    // The file name of the program in a NUL-separated command line.
    std::string programNameOf(const std::string& cmdline)
    {
        const std::string program = cmdline.substr(0, cmdline.find('\0'));
        const size_t slash = program.rfind('/');
        return slash == std::string::npos ? program : program.substr(slash + 1);
    }

    bool startsWithNoCase(const std::string& text, std::string_view prefix)
    {
        if (text.size() < prefix.size())
            return false;
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
                return false;
        return true;
    }
}

void Platform::init(std::vector<std::string>& args)
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    if (in) {
        std::vector<std::string> parsed;
        std::string arg;
        while (std::getline(in, arg, '\0'))
            parsed.push_back(arg);
        if (!parsed.empty())
            args = std::move(parsed);
    }
    m_device = { Desktop, Linux };
}

std::string Platform::getDeviceShortName(DeviceType type) const
{
    return std::string(devicenames::deviceTypeName(type == DeviceUnknown ? m_device.type : type));
}

std::string Platform::getOsShortName(OperatingSystem os) const
{
    return std::string(devicenames::operatingSystemName(os == OsUnknown ? m_device.os : os));
}

Platform::DeviceType Platform::getDeviceTypeByShortName(const std::string& name)
{
    return static_cast<DeviceType>(devicenames::deviceTypeFromName(name));
}

Platform::OperatingSystem Platform::getOsByShortName(const std::string& name)
{
    return static_cast<OperatingSystem>(devicenames::operatingSystemFromName(name));
}

bool Platform::spawnProcess(const std::string& process, const std::vector<std::string>& args)
{
    if (process.empty())
        return false;
    return spawnDetached(process, args);
}

int Platform::getProcessId() const { return int(getpid()); }

std::vector<int> Platform::findProcesses(const std::string& name) const
{
    std::vector<int> found;
    if (name.empty())
        return found;
    DIR* dir = opendir("/proc");
    if (!dir)
        return found;
    while (const dirent* entry = readdir(dir)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        const std::string procDir = std::string("/proc/") + entry->d_name;
        std::string comm = readWholeFile(procDir + "/comm");
        if (!comm.empty() && comm.back() == '\n')
            comm.pop_back();
        if (comm == name || (name.size() > maxCommLength && comm == name.substr(0, maxCommLength)
                             && programNameOf(readWholeFile(procDir + "/cmdline")) == name))
            found.push_back(int(pid));
    }
    closedir(dir);
    return found;
}

void Platform::releaseFreeMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

bool Platform::isProcessRunning(const std::string& name) const { return !findProcesses(name).empty(); }

bool Platform::killProcess(const std::string& name)
{
    const std::vector<int> pids = findProcesses(name);
    if (pids.empty())
        return false;
    return ::kill(pid_t(pids.front()), SIGTERM) == 0;
}

std::string Platform::getTempPath() const
{
    std::error_code error;
    std::string path = std::filesystem::temp_directory_path(error).string();
    if (error || path.empty())
        path = "/tmp";
    if (path.back() != '/')
        path.push_back('/');
    return path;
}

std::string Platform::getCurrentDir() const
{
    return stdext::currentDirectory();
}

bool Platform::fileExists(const std::string& file) const
{
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool Platform::copyFile(const std::string& from, const std::string& to)
{
    std::error_code error;
    return std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error) && !error;
}

bool Platform::removeFile(const std::string& file)
{
    return ::unlink(file.c_str()) == 0;
}

int64_t Platform::getFileModificationTime(const std::string& file) const
{
    return stdext::fileModificationTime(file);
}

bool Platform::isWebUrl(const std::string& url)
{
    return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://");
}

bool Platform::launch(const std::string& program, const std::vector<std::string>& args, bool now)
{
    Launcher launcher = m_launcher ? m_launcher : Launcher(spawnDetached);
    if (now)
        return launcher(program, args);
    auto task = [launcher, program, args] { launcher(program, args); };
    if (m_scheduler)
        m_scheduler(task, 50);
    else
        task();
    return true;
}

bool Platform::openUrl(const std::string& url, bool now)
{
    // A text without any scheme is taken as a web address; any other scheme
    // (file:, javascript:, custom handlers) is not handed to the desktop.
    const std::string target = url.find("://") == std::string::npos ? "http://" + url : url;
    if (!isWebUrl(target)) {
        g_logger.warning("Refusing to open '{}': only http and https addresses are opened", url);
        return false;
    }
    return launch("xdg-open", { target }, now);
}

bool Platform::openDir(const std::string& path, bool now)
{
    // A leading dash would be read as an option of the launcher.
    const std::string target = !path.empty() && path.front() == '-' ? "./" + path : path;
    return launch("xdg-open", { target }, now);
}

std::string Platform::getCPUName() const
{
    return findProcField("/proc/cpuinfo", "model name");
}

double Platform::getTotalSystemMemory() const
{
    return kilobytes(findProcField("/proc/meminfo", "MemTotal"));
}

double Platform::getMemoryUsage() const
{
    return kilobytes(findProcField("/proc/self/status", "VmRSS"));
}

std::string Platform::getOSName() const
{
    // Stable across kernel updates: distribution id and machine only.
    std::string id;
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("ID=", 0) != 0)
            continue;
        id = line.substr(3);
        id.erase(std::remove(id.begin(), id.end(), '"'), id.end());
        id.erase(std::remove(id.begin(), id.end(), '\''), id.end());
        break;
    }
    if (id.empty())
        id = "linux";
    utsname names {};
    if (uname(&names) == 0 && names.machine[0])
        return id + " " + names.machine;
    return id;
}

void Platform::setLauncher(Launcher launcher) { m_launcher = std::move(launcher); }
void Platform::setScheduler(Scheduler scheduler) { m_scheduler = std::move(scheduler); }
