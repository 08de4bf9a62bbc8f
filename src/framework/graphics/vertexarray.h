#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <stdexcept>
#include <type_traits>

// Values fed to GL as vertex attributes: floats (coordinates, weights) or
// packed colour words. A pool appends a quad for every recorded draw, so
// appending is one capacity test and the stores; new room is left unfilled
// since the geometry is written straight after. Growth goes through realloc,
// which moves a large array by remapping its pages instead of copying it into
// freshly faulted memory.
template <typename T>
class VertexArrayOf
{
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) == 4);

public:
    using value_type = T;
    using size_type = size_t;
    using iterator = T*;
    using const_iterator = const T*;

    VertexArrayOf() = default;
    VertexArrayOf(std::initializer_list<T> values) { append(values.begin(), values.size()); }
    VertexArrayOf(const VertexArrayOf& other) { append(other.data(), other.size()); }
    VertexArrayOf(VertexArrayOf&& other) noexcept : m_data(other.m_data), m_size(other.m_size), m_capacity(other.m_capacity)
    {
        other.m_data = nullptr;
        other.m_size = other.m_capacity = 0;
    }
    VertexArrayOf& operator=(const VertexArrayOf& other)
    {
        if (this != &other) {
            m_size = 0;
            append(other.data(), other.size());
        }
        return *this;
    }
    VertexArrayOf& operator=(VertexArrayOf&& other) noexcept
    {
        if (this != &other) {
            std::free(m_data);
            m_data = other.m_data;
            m_size = other.m_size;
            m_capacity = other.m_capacity;
            other.m_data = nullptr;
            other.m_size = other.m_capacity = 0;
        }
        return *this;
    }
    ~VertexArrayOf() { std::free(m_data); }

    T* data() { return m_data; }
    const T* data() const { return m_data; }
    size_t size() const { return m_size; }
    size_t capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }
    T* begin() { return m_data; }
    T* end() { return m_data + m_size; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_size; }
    T& operator[](size_t at) { return m_data[at]; }
    T operator[](size_t at) const { return m_data[at]; }

    // Keeps the memory for the next frame.
    void clear() { m_size = 0; }
    void reserve(size_t count)
    {
        if (count > m_capacity)
            reallocate(count);
    }

    // Room for `count` more values, unfilled, for the caller to write.
    T* grow(size_t count)
    {
        if (m_capacity - m_size < count) [[unlikely]]
            makeRoom(count);
        T* at = m_data + m_size;
        m_size += count;
        return at;
    }

    // `values` may point into this array.
    void append(const T* values, size_t count)
    {
        if (count == 0)
            return;
        if (m_capacity - m_size < count) {
            const bool own = m_data && values >= m_data && values < m_data + m_size;
            const size_t offset = own ? static_cast<size_t>(values - m_data) : 0;
            makeRoom(count);
            if (own)
                values = m_data + offset;
        }
        std::memcpy(m_data + m_size, values, count * sizeof(T));
        m_size += count;
    }

    bool operator==(const VertexArrayOf& other) const { return std::equal(begin(), end(), other.begin(), other.end()); }

private:
    static constexpr size_t MaxCount = static_cast<size_t>(-1) / sizeof(T) / 2;

    [[gnu::noinline]] void makeRoom(size_t count)
    {
        if (count > MaxCount - m_size)
            throw std::length_error("VertexArray: too many values");
        reallocate(std::max({ m_capacity * 2, m_size + count, size_t{ 64 } }));
    }

    void reallocate(size_t capacity)
    {
        void* moved = std::realloc(m_data, capacity * sizeof(T));
        if (!moved)
            throw std::bad_alloc();
        m_data = static_cast<T*>(moved);
        m_capacity = capacity;
    }

    T* m_data{ nullptr };
    size_t m_size{ 0 };
    size_t m_capacity{ 0 };
};

using VertexArray = VertexArrayOf<float>;
// One RGBA8 word a vertex, red in the low byte.
using ColorArray = VertexArrayOf<uint32_t>;
