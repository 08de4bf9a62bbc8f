#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>

#include <client/base/position.h>

// Text additions waiting for the draw dispatcher's next poll. Each posted
// addition holds only the number of its entry and takes it back when it runs;
// a flood between two polls drops the oldest waiting entries, so what waits
// is bounded, not every text the flood brought.
template <typename TextPtr>
class MapTextQueue
{
public:
    explicit MapTextQueue(size_t capacity) : m_capacity(capacity) {}

    // The number the posted addition takes its entry back with, and the
    // oldest waiting text when it had to go to make room.
    std::pair<uint64_t, TextPtr> push(TextPtr text, const Position& position)
    {
        TextPtr dropped;
        if (m_entries.size() >= m_capacity) {
            dropped = std::move(m_entries.front().text);
            m_entries.pop_front();
        }
        m_entries.push_back({ ++m_lastNumber, std::move(text), position });
        return { m_lastNumber, std::move(dropped) };
    }

    // The entry of that number while it still waits. The additions run in the
    // order they were posted: older entries still here belong to additions
    // that never ran (a dispatcher cleared) and go.
    std::optional<std::pair<TextPtr, Position>> take(uint64_t number)
    {
        while (!m_entries.empty() && m_entries.front().number < number)
            m_entries.pop_front();
        if (m_entries.empty() || m_entries.front().number != number)
            return std::nullopt;
        std::pair<TextPtr, Position> entry{ std::move(m_entries.front().text), m_entries.front().position };
        m_entries.pop_front();
        return entry;
    }

    size_t size() const { return m_entries.size(); }
    void clear() { m_entries.clear(); }

private:
    struct Entry
    {
        uint64_t number;
        TextPtr text;
        Position position;
    };

    size_t m_capacity;
    uint64_t m_lastNumber = 0;
    std::deque<Entry> m_entries;
};
