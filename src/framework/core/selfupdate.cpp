#include "selfupdate.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <limits>
#include <system_error>
#include <tuple>

#include <framework/core/crypt.h>
#include <framework/stdext/logger.h>

namespace fs = std::filesystem;

namespace
{
    bool allDigits(std::string_view text)
    {
        return !text.empty() && text.size() <= 18
            && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    }

    std::optional<std::string> readSmallFile(const fs::path& path, uintmax_t limit)
    {
        std::error_code ec;
        const uintmax_t size = fs::file_size(path, ec);
        if (ec || size > limit)
            return std::nullopt;
        std::ifstream in(path, std::ios::binary);
        std::string data(static_cast<size_t>(size), '\0');
        if (!in || !in.read(data.data(), static_cast<std::streamsize>(size)))
            return std::nullopt;
        return data;
    }

    int64_t fileTime(const fs::path& path)
    {
        std::error_code ec;
        const auto time = fs::last_write_time(path, ec);
        if (ec)
            return std::numeric_limits<int64_t>::min();
        return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
    }

    struct Copy
    {
        fs::path path;
        // Ordered by last-write time, then by the number in the name.
        std::tuple<int64_t, int64_t> age;
    };
}

std::string SelfUpdate::programStem(const fs::path& executable)
{
    std::string stem = executable.stem().string();
    const size_t dash = stem.rfind('-');
    if (dash != std::string::npos && dash > 0 && allDigits(std::string_view(stem).substr(dash + 1)))
        stem.erase(dash);
    return stem;
}

std::string SelfUpdate::storedCopyName(const fs::path& executable, int64_t seconds)
{
    return programStem(executable) + "-" + std::to_string(seconds) + executable.extension().string();
}

std::optional<int64_t> SelfUpdate::storedCopyNumber(std::string_view fileName, std::string_view stem, std::string_view extension)
{
    if (stem.empty() || fileName.size() < stem.size() + 2 + extension.size())
        return std::nullopt;
    if (!fileName.starts_with(stem) || fileName[stem.size()] != '-' || !fileName.ends_with(extension))
        return std::nullopt;
    const std::string_view digits = fileName.substr(stem.size() + 1, fileName.size() - stem.size() - 1 - extension.size());
    if (!allDigits(digits))
        return std::nullopt;
    return std::stoll(std::string(digits));
}

bool SelfUpdate::isVerifiedCopy(const fs::path& copy)
{
    const std::optional<std::string> recorded = readSmallFile(fs::path(copy.string() + std::string(DigestSuffix)), 256);
    if (!recorded)
        return false;
    std::string digest = *recorded;
    while (!digest.empty() && std::isspace(static_cast<unsigned char>(digest.back())))
        digest.pop_back();
    std::transform(digest.begin(), digest.end(), digest.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (digest.size() != 64)
        return false;
    const std::optional<std::string> content = readSmallFile(copy, MaxExecutableSize);
    return content && g_crypt.sha256(*content) == digest;
}

bool SelfUpdate::check(const fs::path& executable, const std::vector<std::string>& args, const Launcher& launcher)
{
    try {
        const fs::path dir = executable.parent_path();
        std::error_code ec;
        if (dir.empty() || !fs::is_directory(dir, ec))
            return false;

        const std::string stem = programStem(executable);
        const std::string extension = executable.extension().string();
        const std::string runningName = executable.filename().string();
        const std::optional<int64_t> runningNumber = storedCopyNumber(runningName, stem, extension);

        std::vector<Copy> copies;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            const std::optional<int64_t> number = storedCopyNumber(name, stem, extension);
            if (!number || name == runningName)
                continue;
            // Links are not followed: a copy is a plain file written by the update.
            if (!fs::is_regular_file(entry.symlink_status(ec)) || !isVerifiedCopy(entry.path())) {
                g_logger.warning("Ignoring '{}': not a verified update of the program", entry.path().string());
                continue;
            }
            copies.push_back({ entry.path(), { fileTime(entry.path()), *number } });
        }
        // Listing order is arbitrary; name order keeps the choice stable.
        std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) { return a.path < b.path; });

        const std::tuple<int64_t, int64_t> runningAge{ fileTime(executable), runningNumber.value_or(-1) };
        const Copy* newest = nullptr;
        for (const Copy& copy : copies) {
            if (copy.age > (newest ? newest->age : runningAge))
                newest = &copy;
        }

        if (!newest) {
            // This program is the newest: the older copies have served.
            for (const Copy& copy : copies) {
                fs::remove(copy.path, ec);
                fs::remove(fs::path(copy.path.string() + std::string(DigestSuffix)), ec);
            }
            return false;
        }

        const std::vector<std::string> arguments(args.empty() ? args.begin() : args.begin() + 1, args.end());
        const std::string program = newest->path.string();
        const bool started = launcher && launcher(program, arguments);
        if (!started) {
            g_logger.error("Unable to start the updated program '{}'", program);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        g_logger.error("Unable to check for an updated program: {}", e.what());
        return false;
    }
}
