#include "crashhandler.h"

#include "buildinfo.h"
#include "executablesymbols.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include <fmt/format.h>

namespace
{
    constexpr int handledSignals[] = { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT };
    constexpr int maxFrames = 128;
    constexpr const char* defaultReportName = "crashreport.log";

    // Prepared outside the handler; the handler only reads them. Plain arrays
    // in static storage have no destructor, so a crash late in the exit of
    // the process still finds them whole.
    struct PreparedReport
    {
        char header[2048]; // from "== application crashed" to the build revision line
        size_t headerSize;
        char path[PATH_MAX]; // empty: no report file
        long utcOffsetSeconds;
    };

    // What the setters were given; never destroyed either.
    struct PreparationState
    {
        std::mutex mutex;
        CrashHandler::ApplicationInfo applicationInfo;
        std::string reportDirectory;
        std::string reportName = defaultReportName;
        bool installed = false;
    };

    PreparationState& preparation()
    {
        static PreparationState* const state = new PreparationState;
        return *state;
    }

    // Two slots so that a crash while a slot is rebuilt still finds a whole one.
    PreparedReport preparedSlots[2];
    std::atomic<PreparedReport*> prepared{ nullptr };
    // Frames are named through this pipe so that every byte of the report
    // passes through a write whose result is checked.
    int symbolPipe[2] = { -1, -1 };

    std::string reportPathOf(const PreparationState& state)
    {
        const std::string& directory = state.reportDirectory;
        if (directory.empty())
            return {};
        std::string path = directory;
        if (path.back() != '/')
            path.push_back('/');
        path += state.reportName;
        return path.size() < sizeof(PreparedReport::path) ? path : std::string();
    }

    void prepare(const PreparationState& state)
    {
        PreparedReport* current = prepared.load();
        PreparedReport& next = preparedSlots[current == &preparedSlots[0] ? 1 : 0];
        const CrashHandler::ApplicationInfo& info = state.applicationInfo;
        const std::string header = fmt::format(
            "== application crashed\napp name: {}\napp version: {}\nbuild compiler: {} - {}\nbuild date: {}\n"
            "build type: {}\nbuild revision: {} ({})\n",
            info.name, info.version, BuildInfo::getCompiler(), BuildInfo::getArch(), BuildInfo::getDate(),
            BuildInfo::getType(), info.buildRevision, info.buildCommit);
        next.headerSize = std::min(header.size(), sizeof(next.header));
        std::memcpy(next.header, header.data(), next.headerSize);
        const std::string path = reportPathOf(state);
        std::memcpy(next.path, path.c_str(), path.size() + 1);
        const time_t now = time(nullptr);
        tm local {};
        localtime_r(&now, &local);
        next.utcOffsetSeconds = local.tm_gmtoff;
        prepared.store(&next);
    }

    // A bounded text buffer filled without allocation.
    struct SignalText
    {
        char data[512];
        size_t size = 0;

        void add(const char* text, size_t length)
        {
            const size_t room = sizeof(data) - size;
            const size_t n = length < room ? length : room;
            std::memcpy(data + size, text, n);
            size += n;
        }
        void add(const char* text) { add(text, std::strlen(text)); }
        void addNumber(uint64_t value, int minDigits = 1, int base = 10, bool lowerCase = false)
        {
            char digits[24];
            int n = 0;
            do {
                const int d = int(value % uint64_t(base));
                digits[n++] = char(d < 10 ? '0' + d : (lowerCase ? 'a' : 'A') + d - 10);
                value /= uint64_t(base);
            } while (value && n < 24);
            while (n < minDigits && n < 24)
                digits[n++] = '0';
            while (n > 0)
                add(&digits[--n], 1);
        }
    };

    bool writeAll(int fd, const char* data, size_t size)
    {
        while (size > 0) {
            const ssize_t n = write(fd, data, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            data += n;
            size -= size_t(n);
        }
        return true;
    }

    // The report goes to stderr and, while every write to it succeeds, to
    // the report file. A failed write ends the file's part: what is already
    // there stays as it is.
    struct ReportOutput
    {
        int fileFd = -1;
        bool fileWritten = false;

        void add(const char* data, size_t size)
        {
            writeAll(STDERR_FILENO, data, size);
            if (fileWritten && !writeAll(fileFd, data, size))
                fileWritten = false;
        }

        void addFrameSymbol(void* frame)
        {
            if (addProgramFrame(uintptr_t(frame)))
                return;
            if (symbolPipe[1] < 0) {
                backtrace_symbols_fd(&frame, 1, STDERR_FILENO);
                addUncheckedToFile(frame);
                return;
            }
            backtrace_symbols_fd(&frame, 1, symbolPipe[1]);
            char buffer[1024];
            for (;;) {
                const ssize_t n = read(symbolPipe[0], buffer, sizeof(buffer));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                add(buffer, size_t(n));
            }
        }

        // A frame in the program itself, named from its file's symbol table
        // (the C library names the frames of shared libraries).
        bool addProgramFrame(uintptr_t address)
        {
            char name[256];
            uintptr_t offset = 0;
            if (!ExecutableSymbols::describe(address, name, sizeof(name), offset))
                return false;
            const char* path = ExecutableSymbols::path();
            add(path, std::strlen(path));
            SignalText line;
            line.add("(");
            line.add(name);
            line.add("+0x");
            line.addNumber(offset, 1, 16, true);
            line.add(") [0x");
            line.addNumber(address, 16, 16);
            line.add("]\n");
            add(line.data, line.size);
            return true;
        }

        // Without the pipe the file's size tells whether the line arrived.
        void addUncheckedToFile(void* frame)
        {
            struct stat before {};
            struct stat after {};
            if (!fileWritten || fstat(fileFd, &before) != 0)
                return;
            backtrace_symbols_fd(&frame, 1, fileFd);
            if (fstat(fileFd, &after) != 0 || after.st_size <= before.st_size)
                fileWritten = false;
        }
    };

    // "%b %d %Y %H:%M:%S" of local time, computed without the C library's
    // time zone code, which is not async-signal-safe.
    void addDate(SignalText& text, long utcOffset)
    {
        static const char* const months[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
        timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        const int64_t seconds = int64_t(now.tv_sec) + utcOffset;
        int64_t days = seconds / 86400;
        int64_t rest = seconds % 86400;
        if (rest < 0) {
            rest += 86400;
            --days;
        }
        // Civil date from days since 1970-01-01.
        const int64_t z = days + 719468;
        const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
        const int64_t doe = z - era * 146097;
        const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
        const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
        const int64_t mp = (5 * doy + 2) / 153;
        const int64_t day = doy - (153 * mp + 2) / 5 + 1;
        const int64_t month = mp < 10 ? mp + 3 : mp - 9;
        const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);

        text.add(months[month - 1]);
        text.add(" ");
        text.addNumber(uint64_t(day), 2);
        text.add(" ");
        text.addNumber(uint64_t(year), 4);
        text.add(" ");
        text.addNumber(uint64_t(rest / 3600), 2);
        text.add(":");
        text.addNumber(uint64_t(rest / 60 % 60), 2);
        text.add(":");
        text.addNumber(uint64_t(rest % 60), 2);
    }

    // The signal as Linux names it, and what its code says of the cause.
    struct SignalKind
    {
        const char* name;
        const char* description;
        const char* cause; // null when the code names none
    };

    SignalKind classify(int signal, int code)
    {
        switch (signal) {
            case SIGSEGV:
                return { "SIGSEGV", "segmentation fault",
                         code == SEGV_MAPERR ? "address not mapped" : code == SEGV_ACCERR ? "access not permitted" : nullptr };
            case SIGBUS:
                return { "SIGBUS", "bus error",
                         code == BUS_ADRALN   ? "misaligned address"
                         : code == BUS_ADRERR ? "address does not exist"
                         : code == BUS_OBJERR ? "hardware error"
                                              : nullptr };
            case SIGILL:
                return { "SIGILL", "illegal instruction",
                         code == ILL_ILLOPC   ? "illegal opcode"
                         : code == ILL_PRVOPC ? "privileged opcode"
                         : code == ILL_PRVREG ? "privileged register"
                                              : nullptr };
            case SIGFPE:
                switch (code) {
                    case FPE_INTDIV: return { "SIGFPE", "arithmetic exception", "integer divide by zero" };
                    case FPE_INTOVF: return { "SIGFPE", "arithmetic exception", "integer overflow" };
                    case FPE_FLTDIV: return { "SIGFPE", "arithmetic exception", "float divide by zero" };
                    case FPE_FLTOVF: return { "SIGFPE", "arithmetic exception", "float overflow" };
                    case FPE_FLTUND: return { "SIGFPE", "arithmetic exception", "float underflow" };
                    case FPE_FLTRES: return { "SIGFPE", "arithmetic exception", "float inexact result" };
                    case FPE_FLTINV: return { "SIGFPE", "arithmetic exception", "float invalid operation" };
                    case FPE_FLTSUB: return { "SIGFPE", "arithmetic exception", "subscript out of range" };
                    default: return { "SIGFPE", "arithmetic exception", nullptr };
                }
            case SIGABRT:
                return { "SIGABRT", "aborted", nullptr };
            default:
                return { "signal", "unknown signal", nullptr };
        }
    }

    uintptr_t faultingInstruction(const siginfo_t* info, void* context)
    {
#if defined(__x86_64__)
        if (context)
            return uintptr_t(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
        if (context)
            return uintptr_t(static_cast<ucontext_t*>(context)->uc_mcontext.pc);
#endif
        return info ? uintptr_t(info->si_addr) : 0;
    }

    void onCrash(int signal, siginfo_t* info, void* context)
    {
        const int savedErrno = errno;
        const PreparedReport* report = prepared.load();
        const bool hasPath = report && report->path[0] != '\0';
        ReportOutput output;
        if (hasPath) {
            do {
                output.fileFd = open(report->path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
            } while (output.fileFd < 0 && errno == EINTR);
            output.fileWritten = output.fileFd >= 0;
        }

        if (report)
            output.add(report->header, report->headerSize);
        const SignalKind kind = classify(signal, info ? info->si_code : 0);
        const uintptr_t address = faultingInstruction(info, context);
        SignalText text;
        text.add("crash date: ");
        addDate(text, report ? report->utcOffsetSeconds : 0);
        // "exception: SIGSEGV (signal 11), segmentation fault: address not mapped"
        text.add("\nexception: ");
        text.add(kind.name);
        text.add(" (signal ");
        text.addNumber(uint64_t(signal));
        text.add("), ");
        text.add(kind.description);
        if (kind.cause) {
            text.add(": ");
            text.add(kind.cause);
        }
        text.add("\nexception address: 0x");
        text.addNumber(address, 8, 16);
        text.add("\n  backtrace:\n");
        output.add(text.data, text.size);

        void* frames[maxFrames];
        const int count = backtrace(frames, maxFrames);
        // Start at the faulting frame, skipping this handler and the signal trampoline.
        int first = 0;
        for (int i = 0; i < count; ++i) {
            if (uintptr_t(frames[i]) == address) {
                first = i;
                break;
            }
        }
        for (int i = first; i < count; ++i) {
            SignalText prefix;
            prefix.add("    ");
            prefix.addNumber(uint64_t(i - first));
            prefix.add(": ");
            output.add(prefix.data, prefix.size);
            output.addFrameSymbol(frames[i]);
        }
        output.add("\n", 1);

        if (output.fileFd >= 0 && close(output.fileFd) != 0)
            output.fileWritten = false;
        SignalText result;
        if (!hasPath) {
            result.add("Failed to save crash report: no user directory to write it to");
        } else {
            result.add(output.fileWritten ? "Crash report saved to file " : "Failed to save crash report to ");
            result.add(report->path);
        }
        result.add("\n");
        writeAll(STDERR_FILENO, result.data, result.size);

        // The handler was reset on entry (SA_RESETHAND) and the signal is
        // blocked while it runs: the raised one is taken with the default
        // action as soon as the handler returns.
        errno = savedErrno;
        raise(signal);
    }
}

namespace
{
    // Gives the calling thread a signal stack of its own, where the handler
    // runs, so that a stack overflow can still be reported. Answers the
    // memory (null when none could be set).
    void* installSignalStack()
    {
        const size_t size = std::max<size_t>(SIGSTKSZ, 64 * 1024);
        void* memory = std::malloc(size);
        if (!memory)
            return nullptr;
        stack_t stack {};
        stack.ss_sp = memory;
        stack.ss_size = size;
        if (sigaltstack(&stack, nullptr) != 0) {
            std::free(memory);
            return nullptr;
        }
        return memory;
    }

    // A thread's signal stack, taken down as the thread ends.
    class ThreadSignalStack
    {
    public:
        ThreadSignalStack() : m_memory(installSignalStack()) {}
        ~ThreadSignalStack()
        {
            if (!m_memory)
                return;
            stack_t stack {};
            stack.ss_flags = SS_DISABLE;
            sigaltstack(&stack, nullptr);
            std::free(m_memory);
        }
        ThreadSignalStack(const ThreadSignalStack&) = delete;
        ThreadSignalStack& operator=(const ThreadSignalStack&) = delete;

    private:
        void* m_memory;
    };
}

void CrashHandler::prepareThread()
{
    static thread_local ThreadSignalStack stack;
    (void)stack;
}

void CrashHandler::install()
{
    PreparationState& state = preparation();
    std::lock_guard lock(state.mutex);
    if (state.installed)
        return;
    if (state.applicationInfo.version.empty()) {
#ifdef BRISQUEL_VERSION
        state.applicationInfo.version = BRISQUEL_VERSION;
#endif
    }
    prepare(state);

    ExecutableSymbols::prepare();
    // The first call loads the unwinder, which must not happen inside the
    // handler. The C library loads it before it looks at the count, so
    // asking for no frame loads it without looking any frame up: a lookup in
    // the program would map most of its unwind tables for the process's life.
    void* warmUp[1];
    backtrace(warmUp, 0);
    if (pipe2(symbolPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        symbolPipe[0] = symbolPipe[1] = -1;

    // The installing thread's stack stays until the process ends: a crash
    // during exit is reported too (kept here, where leak checks find it).
    [[maybe_unused]] static void* const installedSignalStack = installSignalStack();

    struct sigaction action {};
    action.sa_sigaction = onCrash;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : handledSignals)
        sigaction(signal, &action, nullptr);
    state.installed = true;
}

void CrashHandler::setApplicationInfo(const ApplicationInfo& info)
{
    PreparationState& state = preparation();
    std::lock_guard lock(state.mutex);
    state.applicationInfo = info;
    prepare(state);
}

void CrashHandler::setReportDirectory(const std::string& directory)
{
    PreparationState& state = preparation();
    std::lock_guard lock(state.mutex);
    state.reportDirectory = directory;
    prepare(state);
}

void CrashHandler::setReportName(const std::string& name)
{
    PreparationState& state = preparation();
    std::lock_guard lock(state.mutex);
    state.reportName = name.empty() ? defaultReportName : name;
    prepare(state);
}

std::string CrashHandler::getReportPath()
{
    PreparationState& state = preparation();
    std::lock_guard lock(state.mutex);
    return reportPathOf(state);
}

void installCrashHandler() { CrashHandler::install(); }
