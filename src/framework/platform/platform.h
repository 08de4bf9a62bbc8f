#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Operating-system services besides the window: device, command line,
// processes, files, desktop shell and system information.
class Platform
{
public:
    enum DeviceType : int32_t
    {
        DeviceUnknown = 0,
        Desktop = 1,
        Mobile = 2,
        Browser = 3,
        Console = 4
    };

    enum OperatingSystem : int32_t
    {
        OsUnknown = 0,
        Windows = 1,
        Linux = 2,
        macOS = 3,
        Android = 4,
        iOS = 5
    };

    struct Device
    {
        DeviceType type = DeviceUnknown;
        OperatingSystem os = OsUnknown;
    };

    // Starts a program with an argument vector; answers whether it started.
    using Launcher = std::function<bool(const std::string& program, const std::vector<std::string>& args)>;
    // Runs a callable after a delay in milliseconds on the logic thread.
    using Scheduler = std::function<void(std::function<void()> task, int delayMs)>;

    void init(std::vector<std::string>& args);

    Device getDevice() const { return m_device; }
    void setDevice(Device device) { m_device = device; }
    void setDeviceType(DeviceType type) { m_device.type = type; }
    bool isDesktop() const { return m_device.type == Desktop; }
    bool isMobile() const { return m_device.type == Mobile; }
    bool isBrowser() const { return m_device.type == Browser; }
    bool isConsole() const { return m_device.type == Console; }

    std::string getDeviceShortName(DeviceType type = DeviceUnknown) const;
    std::string getOsShortName(OperatingSystem os = OsUnknown) const;
    static DeviceType getDeviceTypeByShortName(const std::string& name);
    static OperatingSystem getOsByShortName(const std::string& name);

    bool spawnProcess(const std::string& process, const std::vector<std::string>& args);
    int getProcessId() const;
    // Gives the system back the heap's free pages: after a large part of the
    // program's data is let go (a game's end), what was freed between blocks
    // still in use otherwise stays resident.
    static void releaseFreeMemory();
    bool isProcessRunning(const std::string& name) const;
    bool killProcess(const std::string& name);

    std::string getTempPath() const;
    std::string getCurrentDir() const;
    bool fileExists(const std::string& file) const;
    bool copyFile(const std::string& from, const std::string& to);
    bool removeFile(const std::string& file);
    // Seconds since the Unix epoch; 0 when the file cannot be read.
    int64_t getFileModificationTime(const std::string& file) const;

    bool openUrl(const std::string& url, bool now = false);
    bool openDir(const std::string& path, bool now = false);

    std::string getCPUName() const;
    double getTotalSystemMemory() const;
    double getMemoryUsage() const;
    std::string getOSName() const;

    // Seams: tests replace the launcher; the application connects the
    // scheduler to g_dispatcher.scheduleEvent. Empty restores the default.
    void setLauncher(Launcher launcher);
    void setScheduler(Scheduler scheduler);

    static bool isWebUrl(const std::string& url);

private:
    bool launch(const std::string& program, const std::vector<std::string>& args, bool now);
    std::vector<int> findProcesses(const std::string& name) const;

    Device m_device;
    Launcher m_launcher;
    Scheduler m_scheduler;
};

extern Platform g_platform;
