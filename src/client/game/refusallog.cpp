#include "refusallog.h"

#include <algorithm>

#include <framework/core/eventdispatcher.h>

RefusalLog::~RefusalLog()
{
    for (auto& [kind, entry] : m_kinds)
        close(entry);
}

std::optional<uint64_t> RefusalLog::admit(const void* kind)
{
    const int64_t now = m_millis();
    auto [it, added] = m_kinds.try_emplace(kind);
    Kind& entry = it->second;
    // A clock that went back starts a window as well.
    if (added || now - entry.windowStart >= WindowMillis || now < entry.windowStart) {
        entry.windowStart = now;
        entry.lines = 0;
    }
    if (entry.lines >= LinesPerSecond) {
        if (entry.leftOut++ == 0 && !entry.closing)
            scheduleClosing(kind, entry, now);
        return std::nullopt;
    }
    ++entry.lines;
    // This line says the count that the window's end has not said yet.
    if (entry.closing) {
        entry.closing->cancel();
        entry.closing = nullptr;
    }
    return std::exchange(entry.leftOut, 0);
}

void RefusalLog::scheduleClosing(const void* kind, Kind& entry, int64_t now)
{
    const int64_t remaining = std::clamp<int64_t>(entry.windowStart + WindowMillis - now, 0, WindowMillis);
    // Found again by its key: the map may have moved the entry by then.
    entry.closing = g_dispatcher.scheduleEvent(
        [this, kind] {
            Kind& ending = m_kinds[kind];
            ending.closing = nullptr;
            const int64_t at = m_millis();
            if (at >= ending.windowStart && at - ending.windowStart < WindowMillis)
                scheduleClosing(kind, ending, at);
            else
                close(ending);
        },
        static_cast<int32_t>(remaining));
}

void RefusalLog::close(Kind& entry)
{
    if (entry.closing) {
        entry.closing->cancel();
        entry.closing = nullptr;
    }
    if (entry.leftOut == 0)
        return;
    // No script is running now: a trace would name nothing.
    g_logger.error("{} more like \"{}\" left out", std::exchange(entry.leftOut, 0), entry.lastLine);
}
