#include "refusallog.h"

std::optional<uint64_t> RefusalLog::admit(const void* kind)
{
    const int64_t now = m_millis();
    auto [it, added] = m_kinds.try_emplace(kind);
    Kind& entry = it->second;
    // A clock that went back starts a window as well.
    if (added || now - entry.windowStart >= 1000 || now < entry.windowStart) {
        entry.windowStart = now;
        entry.lines = 0;
    }
    if (entry.lines >= LinesPerSecond) {
        ++entry.leftOut;
        return std::nullopt;
    }
    ++entry.lines;
    return std::exchange(entry.leftOut, 0);
}
