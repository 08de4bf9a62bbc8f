#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The stored copies of a downloaded executable, "<stem>-<seconds><ext>" beside
// the program, each with the SHA-256 verified at download in "<copy>.sha256".
// At start the newest verified copy is started; copies are removed only by
// the newest program once it runs.
class SelfUpdate
{
public:
    using Launcher = std::function<bool(const std::string& program, const std::vector<std::string>& args)>;

    static constexpr std::string_view DigestSuffix = ".sha256";
    // Larger files are never hashed or started.
    static constexpr uintmax_t MaxExecutableSize = 1ull << 30;

    // The program's own stem: a running copy's stem without its "-<digits>".
    static std::string programStem(const std::filesystem::path& executable);
    static std::string storedCopyName(const std::filesystem::path& executable, int64_t seconds);
    static std::string digestFileName(std::string_view copyName) { return std::string(copyName) + std::string(DigestSuffix); }
    // The seconds of a name that is exactly "<stem>-<digits><ext>".
    static std::optional<int64_t> storedCopyNumber(std::string_view fileName, std::string_view stem, std::string_view extension);
    // Whether the copy's content has the SHA-256 recorded beside it.
    static bool isVerifiedCopy(const std::filesystem::path& copy);

    // Answers true when a newer verified copy was started and the program
    // must end. The copy gets `args` without the program path (args[0]).
    static bool check(const std::filesystem::path& executable, const std::vector<std::string>& args, const Launcher& launcher);
};
