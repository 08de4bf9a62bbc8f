#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// The open queue of the path searches: an array-backed min-heap. An entry
// moves up only while strictly smaller than its parent, and a removal sinks
// the hole to the bottom along the smaller child (the right one on a tie)
// before the last entry fills it, so searches expand ties in a fixed order.
// Less compares two entries by the search's key.
template<typename Entry, typename Less>
class PathHeap
{
public:
    explicit PathHeap(Less less = Less()) : m_less(std::move(less)) {}

    bool empty() const { return m_entries.empty(); }
    size_t size() const { return m_entries.size(); }
    void reserve(size_t count) { m_entries.reserve(count); }

    void push(Entry entry)
    {
        m_entries.push_back(std::move(entry));
        siftUp(m_entries.size() - 1);
    }

    // The heap must not be empty.
    Entry pop()
    {
        Entry top = std::move(m_entries.front());
        Entry last = std::move(m_entries.back());
        m_entries.pop_back();
        const size_t count = m_entries.size();
        if (count == 0)
            return top;
        size_t hole = 0;
        for (size_t child = 1; child < count; child = hole * 2 + 1) {
            if (child + 1 < count && !m_less(m_entries[child], m_entries[child + 1]))
                ++child;
            m_entries[hole] = std::move(m_entries[child]);
            hole = child;
        }
        m_entries[hole] = std::move(last);
        siftUp(hole);
        return top;
    }

private:
    void siftUp(size_t index)
    {
        while (index > 0) {
            const size_t parent = (index - 1) / 2;
            if (!m_less(m_entries[index], m_entries[parent]))
                break;
            std::swap(m_entries[index], m_entries[parent]);
            index = parent;
        }
    }

    std::vector<Entry> m_entries;
    Less m_less;
};
