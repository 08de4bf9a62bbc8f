#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <stdexcept>

// Floats fed to GL as vertex attributes, two to a vertex. A pool appends a
// quad for every recorded draw, so appending is one capacity test and the
// stores; new room is left unfilled since the geometry is written straight
// after. Growth goes through realloc, which moves a large array by remapping
// its pages instead of copying it into freshly faulted memory.
class VertexArray
{
public:
    using value_type = float;
    using size_type = size_t;
    using iterator = float*;
    using const_iterator = const float*;

    VertexArray() = default;
    VertexArray(std::initializer_list<float> values) { append(values.begin(), values.size()); }
    VertexArray(const VertexArray& other) { append(other.data(), other.size()); }
    VertexArray(VertexArray&& other) noexcept : m_data(other.m_data), m_size(other.m_size), m_capacity(other.m_capacity)
    {
        other.m_data = nullptr;
        other.m_size = other.m_capacity = 0;
    }
    VertexArray& operator=(const VertexArray& other)
    {
        if (this != &other) {
            m_size = 0;
            append(other.data(), other.size());
        }
        return *this;
    }
    VertexArray& operator=(VertexArray&& other) noexcept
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
    ~VertexArray() { std::free(m_data); }

    float* data() { return m_data; }
    const float* data() const { return m_data; }
    size_t size() const { return m_size; }
    size_t capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }
    float* begin() { return m_data; }
    float* end() { return m_data + m_size; }
    const float* begin() const { return m_data; }
    const float* end() const { return m_data + m_size; }
    float& operator[](size_t at) { return m_data[at]; }
    float operator[](size_t at) const { return m_data[at]; }

    // Keeps the memory for the next frame.
    void clear() { m_size = 0; }
    void reserve(size_t count)
    {
        if (count > m_capacity)
            reallocate(count);
    }

    // Room for `count` more floats, unfilled, for the caller to write.
    float* grow(size_t count)
    {
        if (m_capacity - m_size < count) [[unlikely]]
            makeRoom(count);
        float* at = m_data + m_size;
        m_size += count;
        return at;
    }

    // Floats that fit without growing.
    size_t room() const { return m_capacity - m_size; }
    // grow() where the caller saw the room.
    float* growInRoom(size_t count)
    {
        float* at = m_data + m_size;
        m_size += count;
        return at;
    }

    // `values` may point into this array.
    void append(const float* values, size_t count)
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
        std::memcpy(m_data + m_size, values, count * sizeof(float));
        m_size += count;
    }

    bool operator==(const VertexArray& other) const { return std::equal(begin(), end(), other.begin(), other.end()); }

private:
    static constexpr size_t MaxCount = static_cast<size_t>(-1) / sizeof(float) / 2;

    [[gnu::noinline]] void makeRoom(size_t count)
    {
        if (count > MaxCount - m_size)
            throw std::length_error("VertexArray: too many floats");
        reallocate(std::max({ m_capacity * 2, m_size + count, size_t{ 64 } }));
    }

    void reallocate(size_t capacity)
    {
        void* moved = std::realloc(m_data, capacity * sizeof(float));
        if (!moved)
            throw std::bad_alloc();
        m_data = static_cast<float*>(moved);
        m_capacity = capacity;
    }

    float* m_data{ nullptr };
    size_t m_size{ 0 };
    size_t m_capacity{ 0 };
};
