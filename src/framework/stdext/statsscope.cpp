#include "statsscope.h"

#include <algorithm>

#include <framework/stdext/stats.h>

StatsScope::StatsScope(int type, std::string_view name, std::string_view extraDescription) :
    StatsScope(g_stats, type, name, extraDescription)
{}

StatsScope::StatsScope(Stats& stats, int type, std::string_view name, std::string_view extraDescription) :
    m_stats(stats), m_type(type)
{
    if (m_stats.isPaused())
        return;
    m_sample = std::make_unique<StatSample>();
    m_sample->name = name;
    m_sample->extraDescription = extraDescription;
    m_start = std::chrono::steady_clock::now();
}

StatsScope::~StatsScope()
{
    if (!m_sample)
        return;
    const int64_t elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - m_start).count() / 1000;
    // A subtraction larger than the elapsed time would wrap to a huge duration.
    m_sample->duration = static_cast<uint64_t>(std::max<int64_t>(elapsed - m_timeToSubtract, 0));
    m_stats.add(m_type, std::move(m_sample));
}
