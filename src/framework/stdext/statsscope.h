#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string_view>

#include <framework/stdext/statsample.h>

class Stats;

// Times the enclosing work into the statistics under one kind. While recording
// is paused nothing is allocated and the clock is not read.
class StatsScope
{
public:
    StatsScope(int type, std::string_view name, std::string_view extraDescription = {});
    StatsScope(Stats& stats, int type, std::string_view name, std::string_view extraDescription = {});
    ~StatsScope();

    StatsScope(const StatsScope&) = delete;
    StatsScope& operator=(const StatsScope&) = delete;

    // Time spent inside the scope that must not be counted (microseconds).
    void subtractTime(int64_t micros) { m_timeToSubtract += micros; }

private:
    Stats& m_stats;
    int m_type;
    std::unique_ptr<StatSample> m_sample;
    int64_t m_timeToSubtract{ 0 };
    std::chrono::steady_clock::time_point m_start;
};
