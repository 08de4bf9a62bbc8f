#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <framework/stdext/statsample.h>

class UIWidget;

// The built-in profiler and object census. Recording starts paused.
class Stats
{
public:
    static constexpr int Types = 7;
    static constexpr uint64_t SlowThreshold = 1000; // microseconds
    static constexpr size_t MaxSlowSamples = 10000;

    using Clock = std::function<int64_t()>; // microseconds

    // What the widget census needs of the widget layer, which connects it.
    struct WidgetAccess
    {
        std::function<std::shared_ptr<UIWidget>()> rootWidget;
        std::function<std::vector<std::shared_ptr<UIWidget>>(UIWidget*)> children;
        std::function<std::string(UIWidget*)> id;
        std::function<std::string(UIWidget*)> source;
        std::function<long(UIWidget*)> useCount;
    };

    // The clock gives microseconds since the program's start.
    explicit Stats(Clock clock = defaultClock());

    static Clock defaultClock();

    void add(int type, std::unique_ptr<StatSample> sample);

    int types() const { return Types; }
    std::string get(int type, int limit, bool pretty);
    void clear(int type);
    void clearAll();
    void pause() { m_paused = true; }
    void resume() { m_paused = false; }
    bool isPaused() const { return m_paused.load(std::memory_order_relaxed); }

    std::string getSlow(int type, int limit, int minMillis, bool pretty);
    void clearSlow(int type);

    uint64_t getSleepTime() const { return m_sleepTime; }
    void resetSleepTime() { m_sleepTime = 0; }

    // The live widgets and widget counters belong to the logic thread.
    void addWidget(UIWidget* widget);
    void removeWidget(UIWidget* widget);
    std::string getWidgetsInfo(int limit, bool pretty);
    void setWidgetAccess(WidgetAccess access) { m_widgetAccess = std::move(access); }

    void addTexture() { ++m_texturesCreated; }
    void removeTexture() { ++m_texturesDestroyed; }
    void addThing() { ++m_thingsCreated; }
    void removeThing() { ++m_thingsDestroyed; }
    void addCreature() { ++m_creaturesCreated; }
    void removeCreature() { ++m_creaturesDestroyed; }

private:
    struct Entry
    {
        uint32_t calls{ 0 };
        uint64_t totalTime{ 0 };
        std::string extraDescription;
    };

    struct TypeRecord
    {
        std::unordered_map<std::string, Entry> stats;
        std::deque<std::unique_ptr<StatSample>> slow;
        int64_t start{ 0 };
    };

    static bool validType(int type) { return type >= 0 && type < Types; }

    Clock m_clock;
    std::atomic<uint64_t> m_sleepTime{ 0 };
    std::array<TypeRecord, Types> m_types;
    std::set<UIWidget*> m_widgets;
    uint32_t m_widgetsCreated{ 0 };
    uint32_t m_widgetsDestroyed{ 0 };
    // Textures, things and creatures are made and freed on several threads.
    std::atomic<uint32_t> m_texturesCreated{ 0 };
    std::atomic<uint32_t> m_texturesDestroyed{ 0 };
    std::atomic<uint32_t> m_thingsCreated{ 0 };
    std::atomic<uint32_t> m_thingsDestroyed{ 0 };
    std::atomic<uint32_t> m_creaturesCreated{ 0 };
    std::atomic<uint32_t> m_creaturesDestroyed{ 0 };
    std::atomic<bool> m_paused{ true };
    std::mutex m_mutex;
    WidgetAccess m_widgetAccess;
};

extern Stats g_stats;
