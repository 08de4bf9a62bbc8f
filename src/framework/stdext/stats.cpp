#include "stats.h"

#include <framework/stdext/time.h>

#include <framework/stdext/initorder.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <utility>

#include <fmt/format.h>

Stats g_stats BRISQUEL_INIT_ORDER(InitOrder::Stats);

namespace
{
    std::string_view shownName(const std::string& name) { return std::string_view(name).substr(0, 45); }

    void appendText(fmt::memory_buffer& out, std::string_view text) { out.append(text.data(), text.data() + text.size()); }

    struct SourceCount
    {
        uint32_t widgets{ 0 };
        int64_t useCount{ 0 };
    };

    void writeSourceRows(fmt::memory_buffer& out, const std::map<std::string, SourceCount>& table, uint32_t minWidgets, int limit)
    {
        std::vector<std::pair<std::string, SourceCount>> rows;
        for (const auto& [source, count] : table) {
            if (count.widgets >= minWidgets)
                rows.emplace_back(source, count);
        }
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
            if (a.second.widgets != b.second.widgets)
                return a.second.widgets > b.second.widgets;
            return a.first > b.first;
        });
        int written = 0;
        for (const auto& [source, count] : rows) {
            fmt::format_to(std::back_inserter(out), "{}|{}|{}\n", source, count.widgets, count.useCount);
            if (++written >= limit)
                break;
        }
    }
}

Stats::Clock Stats::defaultClock()
{
    return [] { return stdext::micros(); };
}

Stats::Stats(Clock clock) : m_clock(std::move(clock)) {}

void Stats::add(int type, std::unique_ptr<StatSample> sample)
{
    if (!validType(type) || !sample || m_paused)
        return;

    std::lock_guard lock(m_mutex);
    TypeRecord& record = m_types[type];
    auto [it, inserted] = record.stats.try_emplace(sample->name);
    Entry& entry = it->second;
    if (inserted)
        entry.extraDescription = sample->extraDescription;
    ++entry.calls;
    entry.totalTime += sample->duration;

    if (sample->duration > SlowThreshold) {
        if (record.slow.size() > MaxSlowSamples)
            record.slow.pop_front();
        record.slow.push_back(std::move(sample));
    }
}

std::string Stats::get(int type, int limit, bool pretty)
{
    if (!validType(type))
        return {};

    std::lock_guard lock(m_mutex);
    const TypeRecord& record = m_types[type];
    std::vector<std::pair<const std::string*, const Entry*>> entries;
    entries.reserve(record.stats.size());
    uint64_t sum = 0;
    for (const auto& [name, entry] : record.stats) {
        entries.emplace_back(&name, &entry);
        sum += entry.totalTime;
    }
    const int64_t now = m_clock();
    const int64_t elapsed = now - record.start;
    if (sum == 0 || elapsed == 0)
        return {};

    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        if (a.second->totalTime != b.second->totalTime)
            return a.second->totalTime > b.second->totalTime;
        return *a.first < *b.first;
    });

    fmt::memory_buffer out;
    auto it = std::back_inserter(out);
    if (pretty)
        fmt::format_to(it, "Function{:>42}{:>10}{:>10}{:>10}\n", "Calls", "Time (ms)", "Time (%)", "Cpu (%)");
    else
        fmt::format_to(it, "Stats|{}|{}|{}|{}|{}\n", type, limit, now, sum, elapsed);

    for (size_t i = 0; i < entries.size() && static_cast<int64_t>(i) <= limit; ++i) {
        const std::string& name = *entries[i].first;
        const Entry& entry = *entries[i].second;
        if (pretty) {
            const std::string_view shown = shownName(name);
            fmt::format_to(it, "{}{:>{}}{:>10}{:>10}{:>10}\n", shown, entry.calls, 50 - shown.size(), entry.totalTime / 1000,
                           entry.totalTime * 100 / sum, static_cast<int64_t>(entry.totalTime) * 100 / elapsed);
        } else {
            fmt::format_to(it, "{}|{}|{}\n", name, entry.calls, entry.totalTime);
        }
    }
    return fmt::to_string(out);
}

void Stats::clear(int type)
{
    if (!validType(type))
        return;
    std::lock_guard lock(m_mutex);
    m_types[type].start = m_clock();
    m_types[type].stats.clear();
}

void Stats::clearAll()
{
    std::lock_guard lock(m_mutex);
    for (auto& record : m_types) {
        record.stats.clear();
        record.slow.clear();
    }
    m_sleepTime = 0;
}

std::string Stats::getSlow(int type, int limit, int minMillis, bool pretty)
{
    if (!validType(type))
        return {};

    std::lock_guard lock(m_mutex);
    fmt::memory_buffer out;
    auto it = std::back_inserter(out);
    if (pretty)
        fmt::format_to(it, "Function{:>42}{:>20}\n", "Time (ms)", "Extra description");
    else
        fmt::format_to(it, "Slow|{}|{}|{}|{}\n", type, limit, minMillis, m_clock());

    const int64_t minMicros = static_cast<int64_t>(minMillis) * 1000;
    int64_t written = 0;
    for (const auto& sample : m_types[type].slow) {
        if (static_cast<int64_t>(sample->duration) < minMicros)
            continue;
        if (written >= static_cast<int64_t>(limit) + 1)
            break;
        ++written;
        if (pretty) {
            const std::string_view shown = shownName(sample->name);
            fmt::format_to(it, "{}{:>{}}{:>20}\n", shown, sample->duration / 1000, 50 - shown.size(), sample->extraDescription);
        } else {
            fmt::format_to(it, "{}|{}|{}\n", sample->name, sample->duration, sample->extraDescription);
        }
    }
    return fmt::to_string(out);
}

void Stats::clearSlow(int type)
{
    if (!validType(type))
        return;
    std::lock_guard lock(m_mutex);
    m_types[type].slow.clear();
}

void Stats::addWidget(UIWidget* widget)
{
    ++m_widgetsCreated;
    m_widgets.insert(widget);
}

void Stats::removeWidget(UIWidget* widget)
{
    ++m_widgetsDestroyed;
    m_widgets.erase(widget);
}

std::string Stats::getWidgetsInfo(int limit, bool pretty)
{
    struct Node
    {
        std::shared_ptr<UIWidget> widget;
        size_t parent;
        uint32_t descendants{ 0 };
        std::vector<size_t> children;
    };

    // The active tree, built without recursion: script-made trees can be deep.
    std::vector<Node> nodes;
    std::set<UIWidget*> active;
    if (m_widgetAccess.rootWidget) {
        if (auto root = m_widgetAccess.rootWidget()) {
            active.insert(root.get());
            nodes.push_back({ std::move(root), 0, 0, {} });
            std::vector<size_t> pending{ 0 };
            while (!pending.empty()) {
                const size_t index = pending.back();
                pending.pop_back();
                if (!m_widgetAccess.children)
                    continue;
                for (auto& child : m_widgetAccess.children(nodes[index].widget.get())) {
                    if (!child || !active.insert(child.get()).second)
                        continue; // a widget is counted once even if linked twice
                    nodes[index].children.push_back(nodes.size());
                    nodes.push_back({ std::move(child), index, 0, {} });
                }
                const auto& children = nodes[index].children;
                pending.insert(pending.end(), children.rbegin(), children.rend());
            }
            // Children always come after their parent, so one backward pass sums the subtrees.
            for (size_t i = nodes.size() - 1; i > 0; --i)
                nodes[nodes[i].parent].descendants += 1 + nodes[i].descendants;
        }
    }

    std::map<std::string, SourceCount> allWidgets;
    std::map<std::string, SourceCount> unusedWidgets;
    uint32_t unusedCount = 0;
    for (UIWidget* widget : m_widgets) {
        const std::string source = m_widgetAccess.source ? m_widgetAccess.source(widget) : std::string();
        const long useCount = m_widgetAccess.useCount ? m_widgetAccess.useCount(widget) : 0;
        auto& all = allWidgets[source];
        ++all.widgets;
        all.useCount += useCount;
        if (!active.contains(widget)) {
            auto& unused = unusedWidgets[source];
            ++unused.widgets;
            unused.useCount += useCount;
            ++unusedCount;
        }
    }

    fmt::memory_buffer out;
    auto it = std::back_inserter(out);
    const auto live = [](uint32_t created, uint32_t destroyed) { return static_cast<int64_t>(created) - destroyed; };
    const uint32_t texturesCreated = m_texturesCreated, texturesDestroyed = m_texturesDestroyed;
    const uint32_t creaturesCreated = m_creaturesCreated, creaturesDestroyed = m_creaturesDestroyed;
    const uint32_t thingsCreated = m_thingsCreated, thingsDestroyed = m_thingsDestroyed;
    if (pretty) {
        fmt::format_to(it, "Widgets: {} ({}/{}/{})\n", live(m_widgetsCreated, m_widgetsDestroyed), m_widgetsDestroyed, m_widgetsCreated, unusedCount);
        fmt::format_to(it, "Textures: {} ({}/{})\n", live(texturesCreated, texturesDestroyed), texturesDestroyed, texturesCreated);
        fmt::format_to(it, "Creatures: {} ({}/{})\n", live(creaturesCreated, creaturesDestroyed), creaturesDestroyed, creaturesCreated);
        fmt::format_to(it, "Things: {} ({}/{})\n", live(thingsCreated, thingsDestroyed), thingsDestroyed, thingsCreated);
    } else {
        fmt::format_to(it, "{}|{}|{}|{}\n", live(m_widgetsCreated, m_widgetsDestroyed), m_widgetsDestroyed, m_widgetsCreated, unusedCount);
        fmt::format_to(it, "{}|{}|{}\n", live(texturesCreated, texturesDestroyed), texturesDestroyed, texturesCreated);
        fmt::format_to(it, "{}|{}|{}\n", live(creaturesCreated, creaturesDestroyed), creaturesDestroyed, creaturesCreated);
        fmt::format_to(it, "{}|{}|{}\n", live(thingsCreated, thingsDestroyed), thingsDestroyed, thingsCreated);
    }

    appendText(out, "Active widgets (Widget|Childerns)\n");
    if (!nodes.empty()) {
        std::vector<std::pair<size_t, int>> pending{ { 0, 0 } };
        while (!pending.empty()) {
            const auto [index, depth] = pending.back();
            pending.pop_back();
            const Node& node = nodes[index];
            if (depth >= limit || node.descendants < 50)
                continue;
            const std::string id = m_widgetAccess.id ? m_widgetAccess.id(node.widget.get()) : std::string();
            fmt::format_to(it, "{}{}|{}\n", std::string(depth, '-'), id, node.descendants);
            for (auto child = node.children.rbegin(); child != node.children.rend(); ++child)
                pending.emplace_back(*child, depth + 1);
        }
    }

    appendText(out, pretty ? "\nAll Widgets (Source|Widgets|UseCount)\n\n" : "AllWidgets|Source|Widgets|UseCount\n");
    writeSourceRows(out, allWidgets, 21, limit);
    appendText(out, pretty ? "\nUnused Widgets (Source|Widgets|UseCount)\n\n" : "UnusedWidgets|Source|Widgets|UseCount\n");
    writeSourceRows(out, unusedWidgets, 0, limit);
    return fmt::to_string(out);
}
