#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <absl/container/flat_hash_map.h>
#include <fmt/format.h>

#include <framework/stdext/logger.h>

// Refusals of bad input that a server may repeat without end (things past a
// tile's limit, unknown effect ids): each kind, one call site's format, is
// logged a few times a second at most, and its next line logged tells how
// many were left out before it. One per session, on the logic thread.
class RefusalLog
{
public:
    static constexpr int LinesPerSecond = 5;
    using MillisSource = int64_t (*)();

    // The clock is read through the session's own, which tests may replace.
    explicit RefusalLog(const MillisSource& millis) : m_millis(millis) {}

    template<typename... Args>
    void refuse(fmt::format_string<Args...> format, Args&&... args)
    {
        const std::optional<uint64_t> leftOut = admit(static_cast<fmt::string_view>(format).data());
        if (!leftOut)
            return;
        std::string line = fmt::format(format, std::forward<Args>(args)...);
        if (*leftOut > 0)
            line += fmt::format(" ({} more like it left out)", *leftOut);
        g_logger.traceError(line);
    }

private:
    struct Kind
    {
        int64_t windowStart = 0;
        int lines = 0;
        uint64_t leftOut = 0;
    };

    // The count left out before this line, or none when this one is left out too.
    std::optional<uint64_t> admit(const void* kind);

    const MillisSource& m_millis;
    absl::flat_hash_map<const void*, Kind> m_kinds;
};
