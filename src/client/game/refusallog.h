#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <absl/container/flat_hash_map.h>
#include <fmt/format.h>

#include <framework/core/scheduledevent.h>
#include <framework/stdext/logger.h>

// Refusals of bad input that a server or a script may repeat without end
// (things past a tile's limit, unknown effect ids, effects past what a thing
// holds): each kind, one call site's format, is logged a few times a second
// at most. How many were left out is said once the second is over: on the
// next line of the kind when one comes first, else on a line of its own from
// the dispatcher, so a burst that stops never hides its size. On the logic
// thread only.
class RefusalLog
{
public:
    static constexpr int LinesPerSecond = 5;
    static constexpr int64_t WindowMillis = 1000;
    using MillisSource = int64_t (*)();

    // The clock is read through the owner's own, which tests may replace.
    explicit RefusalLog(const MillisSource& millis) : m_millis(millis) {}
    // Says what is still left out: the owner's end closes every second.
    ~RefusalLog();
    RefusalLog(const RefusalLog&) = delete;
    RefusalLog& operator=(const RefusalLog&) = delete;

    template<typename... Args>
    void refuse(fmt::format_string<Args...> format, Args&&... args)
    {
        const void* kind = static_cast<fmt::string_view>(format).data();
        const std::optional<uint64_t> leftOut = admit(kind);
        if (!leftOut)
            return;
        std::string line = fmt::format(format, std::forward<Args>(args)...);
        if (*leftOut > 0)
            line += fmt::format(" ({} more like it left out)", *leftOut);
        g_logger.traceError(line);
        m_kinds[kind].lastLine = std::move(line);
    }

private:
    struct Kind
    {
        int64_t windowStart = 0;
        int lines = 0;
        uint64_t leftOut = 0;
        // The last line logged, which the closing line names.
        std::string lastLine;
        // Says the count left out when the window ends with no line of its own.
        ScheduledEventPtr closing;
    };

    // The count left out before this line, or none when this one is left out too.
    std::optional<uint64_t> admit(const void* kind);
    // Waits for the window's end by this log's clock, which may run apart from the dispatcher's.
    void scheduleClosing(const void* kind, Kind& entry, int64_t now);
    void close(Kind& entry);

    const MillisSource& m_millis;
    absl::flat_hash_map<const void*, Kind> m_kinds;
};
