#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "applicationcontext.h"

// The life cycle that does not depend on a window: handlers, dispatchers,
// configuration, Lua, the script hooks of g_app and the ordered teardown.
class Application
{
public:
    Application() = default;
    virtual ~Application() = default;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    virtual void init(std::vector<std::string>& args, ApplicationContext* context);
    virtual void deinit();
    virtual void terminate();
    virtual void run() = 0;
    virtual void poll();
    virtual void exit();
    virtual void close();
    virtual void restart();

    // Stops and joins every engine thread but the caller's: the logic loop,
    // the proxy thread and the workers. Every way out runs it before any
    // engine object is destroyed; running it again does nothing.
    virtual void stopThreads();

    // The status the process ends with: 0 unless a script asked otherwise.
    int getExitCode() const { return m_exitCode.load(std::memory_order_acquire); }
    void setExitCode(int code) { m_exitCode.store(code, std::memory_order_release); }

    void setName(std::string_view name) { m_name = name; }
    void setCompactName(std::string_view compactName) { m_compactName = compactName; }
    void setOrganizationName(std::string_view organizationName) { m_organizationName = organizationName; }

    bool isRunning() const { return m_running.load(std::memory_order_acquire); }
    bool isStopping() const { return m_stopping.load(std::memory_order_acquire); }
    bool isTerminated() const { return m_terminated.load(std::memory_order_acquire); }
    // Between init and terminate.
    bool isInitialized() const { return m_initialized.load(std::memory_order_acquire); }
    const std::string& getCharset() const { return m_charset; }
    std::string getName() const { return m_name; }
    std::string getCompactName() const { return m_compactName; }
    std::string getOrganizationName() const { return m_organizationName; }
    std::string getStartupOptions() const { return m_startupOptions; }
    const std::vector<std::string>& getStartupArgs() const { return m_startupArgs; }
    ApplicationContext* getContext() const { return m_context.get(); }

    std::string getVersion() const { return "4.x"; }
    std::string getBuildCommit() const { return "desenv"; }
    std::string getBuildRevision() const;
    std::string getBuildCompiler() const;
    std::string getBuildDate() const;
    std::string getBuildType() const;
    std::string getBuildArch() const;
    std::string getOs() const;

    // Worker count of the global pool.
    static unsigned getThreadCount();

    // SIGINT and SIGTERM only raise a flag; the logic loop turns it into one
    // close request per process (scripts may refuse it with "onClose").
    static void exitSignalHandler(int signal);
    void processExitSignal();
    static bool isExitSignalPending();
    // The status of a process ended because its scripts did not answer a
    // termination signal (a second one, or none within the grace period).
    static constexpr int UnansweredCloseStatus = 1;

protected:
    void setRunning(bool running) { m_running.store(running, std::memory_order_release); }
    void setStopping(bool stopping) { m_stopping.store(stopping, std::memory_order_release); }
    void setTerminated(bool terminated) { m_terminated.store(terminated, std::memory_order_release); }
    // Whether the last poll ran anything of the network (the polling thread's).
    bool networkPolled() const { return m_networkPolled; }

private:
    [[noreturn]] void endUnanswered();

    std::string m_charset{ "cp1252" };
    std::string m_organizationName{ "qvbr" };
    std::string m_name{ "Brisquel - Moonharbor" };
    std::string m_compactName{ "brisquel" };
    std::string m_startupOptions;
    bool m_networkPolled{ false };
    std::vector<std::string> m_startupArgs;
    std::atomic<bool> m_running{ false };
    std::atomic<bool> m_terminated{ false };
    std::atomic<bool> m_stopping{ false };
    std::atomic<int> m_exitCode{ 0 };
    std::atomic<bool> m_initialized{ false };
    std::unique_ptr<ApplicationContext> m_context;
};
