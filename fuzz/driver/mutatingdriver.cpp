// A driver for the fuzz targets where libFuzzer is not at hand (GCC builds):
// it runs every input of the corpus once, then random mutations of them until
// the time is up. It takes the libFuzzer flags the scripts pass
// (-max_total_time=, -timeout=, -artifact_prefix=, -seed=; others are
// ignored) and, like libFuzzer, writes the input that crashed, failed a check
// or timed out to <artifact_prefix>crash before the process dies. The
// program holds every target: it runs the one its name names (fuzz_<name>,
// a link to it).
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <sanitizer/common_interface_defs.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "fuzztargets.h"

namespace
{
    using Input = std::vector<uint8_t>;
    constexpr size_t MaxInputSize = 4096;

    // The target the program runs: the one its name names.
    const FuzzTarget* g_target = nullptr;

    // What the death callback and the alarm handler write: set before each run.
    std::string g_artifactPath = "crash";
    const Input* g_current = nullptr;

    void writeCurrentInput()
    {
        if (!g_current)
            return;
        const int fd = ::open(g_artifactPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            return;
        size_t written = 0;
        while (written < g_current->size()) {
            const ssize_t n = ::write(fd, g_current->data() + written, g_current->size() - written);
            if (n <= 0)
                break;
            written += static_cast<size_t>(n);
        }
        ::close(fd);
        static const char note[] = "fuzz driver: the failing input was written to the artifact path\n";
        [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, note, sizeof(note) - 1);
    }

    void onTimeout(int)
    {
        static const char note[] = "fuzz driver: an input ran past the time-out\n";
        [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, note, sizeof(note) - 1);
        writeCurrentInput();
        ::_exit(70);
    }

    void onAbort(int)
    {
        writeCurrentInput();
        ::signal(SIGABRT, SIG_DFL);
        ::raise(SIGABRT);
    }

    std::vector<Input> readCorpus(const std::vector<std::string>& paths)
    {
        std::vector<Input> corpus;
        const auto add = [&corpus](const std::filesystem::path& file) {
            std::ifstream in(file, std::ios::binary);
            Input bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (bytes.size() > MaxInputSize)
                bytes.resize(MaxInputSize);
            corpus.push_back(std::move(bytes));
        };
        for (const std::string& path : paths) {
            std::error_code error;
            if (std::filesystem::is_directory(path, error)) {
                std::vector<std::filesystem::path> files;
                for (const auto& entry : std::filesystem::recursive_directory_iterator(path, error))
                    if (entry.is_regular_file())
                        files.push_back(entry.path());
                std::sort(files.begin(), files.end());
                for (const auto& file : files)
                    add(file);
            } else if (std::filesystem::is_regular_file(path, error))
                add(path);
        }
        return corpus;
    }

    // One of a few simple edits, the kinds that find most shallow faults:
    // bit flips, byte changes, boundary values, insertions, deletions,
    // repeated ranges and splices with another input.
    void mutate(Input& data, const std::vector<Input>& corpus, std::mt19937_64& random)
    {
        const auto below = [&random](size_t bound) { return bound == 0 ? size_t{ 0 } : static_cast<size_t>(random() % bound); };
        static constexpr uint8_t Boundaries[] = { 0x00, 0x01, 0x7f, 0x80, 0xff, '\n', '"', '<', '>', '{', '}', ':', '0', '9', '-' };
        switch (below(7)) {
            case 0:
                if (!data.empty())
                    data[below(data.size())] ^= static_cast<uint8_t>(1u << below(8));
                break;
            case 1:
                if (!data.empty())
                    data[below(data.size())] = static_cast<uint8_t>(random());
                break;
            case 2:
                if (!data.empty())
                    data[below(data.size())] = Boundaries[below(std::size(Boundaries))];
                break;
            case 3: {
                const size_t count = 1 + below(8);
                Input bytes(count);
                for (uint8_t& byte : bytes)
                    byte = static_cast<uint8_t>(random());
                data.insert(data.begin() + static_cast<std::ptrdiff_t>(below(data.size() + 1)), bytes.begin(), bytes.end());
                break;
            }
            case 4:
                if (!data.empty()) {
                    const size_t at = below(data.size());
                    const size_t count = 1 + below(std::min<size_t>(16, data.size() - at));
                    data.erase(data.begin() + static_cast<std::ptrdiff_t>(at), data.begin() + static_cast<std::ptrdiff_t>(at + count));
                }
                break;
            case 5:
                if (!data.empty()) {
                    const size_t at = below(data.size());
                    const size_t count = 1 + below(std::min<size_t>(64, data.size() - at));
                    const Input range(data.begin() + static_cast<std::ptrdiff_t>(at), data.begin() + static_cast<std::ptrdiff_t>(at + count));
                    data.insert(data.begin() + static_cast<std::ptrdiff_t>(below(data.size() + 1)), range.begin(), range.end());
                }
                break;
            default:
                if (!corpus.empty()) {
                    const Input& other = corpus[below(corpus.size())];
                    const size_t from = below(other.size() + 1);
                    const size_t count = below(other.size() - from + 1);
                    data.resize(below(data.size() + 1));
                    data.insert(data.end(), other.begin() + static_cast<std::ptrdiff_t>(from),
                                other.begin() + static_cast<std::ptrdiff_t>(from + count));
                }
                break;
        }
        if (data.size() > MaxInputSize)
            data.resize(MaxInputSize);
    }

    void run(const Input& input, unsigned timeoutSeconds)
    {
        g_current = &input;
        ::alarm(timeoutSeconds);
        // A target may not read past the size it is given: a copy of exactly
        // that size lets the sanitizer see any such read.
        const std::unique_ptr<uint8_t[]> copy(new uint8_t[std::max<size_t>(input.size(), 1)]);
        std::copy(input.begin(), input.end(), copy.get());
        g_target->run(copy.get(), input.size());
        ::alarm(0);
        g_current = nullptr;
    }

    bool flagValue(std::string_view argument, std::string_view name, std::string& value)
    {
        if (argument.substr(0, name.size()) != name)
            return false;
        value = std::string(argument.substr(name.size()));
        return true;
    }

    const FuzzTarget* targetNamed(std::string_view program)
    {
        const size_t slash = program.rfind('/');
        if (slash != std::string_view::npos)
            program.remove_prefix(slash + 1);
        constexpr std::string_view prefix = "fuzz_";
        if (program.substr(0, prefix.size()) == prefix)
            program.remove_prefix(prefix.size());
        for (size_t i = 0; i < g_fuzzTargetCount; ++i)
            if (program == g_fuzzTargets[i].name)
                return &g_fuzzTargets[i];
        return nullptr;
    }
}

int main(int argc, char** argv)
{
    g_target = targetNamed(argc > 0 ? argv[0] : "");
    if (!g_target) {
        std::fprintf(stderr, "fuzz driver: run me as fuzz_<target>, one of:");
        for (size_t i = 0; i < g_fuzzTargetCount; ++i)
            std::fprintf(stderr, " %s", g_fuzzTargets[i].name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    long maxTotalTime = 0;
    unsigned timeout = 30;
    uint64_t seed = std::random_device()();
    std::string artifactPrefix;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        std::string value;
        if (flagValue(argument, "-max_total_time=", value))
            maxTotalTime = std::strtol(value.c_str(), nullptr, 10);
        else if (flagValue(argument, "-timeout=", value))
            timeout = static_cast<unsigned>(std::max(1L, std::strtol(value.c_str(), nullptr, 10)));
        else if (flagValue(argument, "-seed=", value))
            seed = std::strtoull(value.c_str(), nullptr, 10);
        else if (flagValue(argument, "-artifact_prefix=", value))
            artifactPrefix = value;
        else if (!argument.empty() && argument.front() != '-')
            inputs.emplace_back(argument);
    }
    g_artifactPath = artifactPrefix + "crash";
    std::signal(SIGALRM, onTimeout);
    std::signal(SIGABRT, onAbort);
    __sanitizer_set_death_callback(writeCurrentInput);
    if (g_target->initialize)
        g_target->initialize(&argc, &argv);

    const std::vector<Input> corpus = readCorpus(inputs);
    std::fprintf(stderr, "fuzz driver: %zu inputs, seed %llu\n", corpus.size(), static_cast<unsigned long long>(seed));
    run(Input{}, timeout);
    for (const Input& input : corpus)
        run(input, timeout);

    std::mt19937_64 random(seed);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(maxTotalTime);
    uint64_t runs = 0;
    while (std::chrono::steady_clock::now() < end) {
        Input input = corpus.empty() ? Input{} : corpus[static_cast<size_t>(random() % corpus.size())];
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < edits; ++i)
            mutate(input, corpus, random);
        run(input, timeout);
        ++runs;
    }
    std::fprintf(stderr, "fuzz driver: %llu mutated runs\n", static_cast<unsigned long long>(runs));
    return 0;
}
