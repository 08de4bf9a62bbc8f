#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace testsupport
{
    struct ProcessResult
    {
        int status{ -1 };     // exit status, or -1 when it did not exit normally
        int signal{ 0 };      // the signal that ended it, or 0
        std::string output;   // stdout and stderr together
    };

    // A started program whose output is still to be collected.
    struct StartedProcess
    {
        pid_t pid{ -1 };
        int outputFd{ -1 };
    };

    // Starts a program in a directory with its stdout and stderr on one pipe.
    // An extra "NAME=value" replaces an inherited NAME.
    inline StartedProcess startProcess(const std::string& program, const std::vector<std::string>& args,
                                       const std::string& directory, const std::vector<std::string>& extraEnv = {})
    {
        StartedProcess started;
        int pipeFds[2];
        if (pipe2(pipeFds, O_CLOEXEC) != 0)
            return started;

        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('=') + 1);
            bool replaced = false;
            for (const std::string& extra : extraEnv)
                replaced = replaced || extra.starts_with(name);
            if (!replaced)
                env.push_back(entry);
        }
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        std::vector<std::string> argvStore{ program };
        argvStore.insert(argvStore.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : argvStore)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
        posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
        pid_t pid = 0;
        const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        if (rc != 0) {
            close(pipeFds[0]);
            return started;
        }
        started.pid = pid;
        started.outputFd = pipeFds[0];
        return started;
    }

    // Collects a started program's output until it ends; one that outlives
    // the time-out is killed.
    inline ProcessResult finishProcess(const StartedProcess& started, int timeoutSeconds = 120, std::string outputSoFar = {})
    {
        ProcessResult result;
        result.output = std::move(outputSoFar);
        if (started.pid < 0)
            return result;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
        char buffer[4096];
        for (;;) {
            pollfd fd{ started.outputFd, POLLIN, 0 };
            const int ready = ::poll(&fd, 1, 200);
            if (ready > 0) {
                const ssize_t n = read(started.outputFd, buffer, sizeof(buffer));
                if (n <= 0)
                    break;
                result.output.append(buffer, static_cast<size_t>(n));
            }
            if (std::chrono::steady_clock::now() > deadline) {
                kill(started.pid, SIGKILL);
                break;
            }
        }
        close(started.outputFd);
        int status = 0;
        waitpid(started.pid, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        return result;
    }

    // Reads a started program's output into `output` until it holds `text`;
    // false when the program ends or the time-out passes first.
    inline bool readUntil(const StartedProcess& started, std::string& output, const std::string& text, int timeoutSeconds = 60)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
        char buffer[4096];
        while (output.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            pollfd fd{ started.outputFd, POLLIN, 0 };
            if (::poll(&fd, 1, 200) <= 0)
                continue;
            const ssize_t n = read(started.outputFd, buffer, sizeof(buffer));
            if (n <= 0)
                return false;
            output.append(buffer, static_cast<size_t>(n));
        }
        return true;
    }

    // Runs a program in a directory and collects its output; a program that
    // outlives the time-out is killed. An extra "NAME=value" replaces an
    // inherited NAME.
    inline ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                                    const std::string& directory, const std::vector<std::string>& extraEnv = {},
                                    int timeoutSeconds = 120)
    {
        return finishProcess(startProcess(program, args, directory, extraEnv), timeoutSeconds);
    }
}
