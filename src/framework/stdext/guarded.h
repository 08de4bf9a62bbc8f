#pragma once

#include <mutex>
#include <utility>

namespace stdext
{
    // A value that one thread writes and others read whole: every read is a
    // copy taken under the lock, so a reader never sees half of an update
    // (the width of one size with the height of another).
    template<typename T>
    class Guarded
    {
    public:
        Guarded() = default;
        explicit Guarded(T value) : m_value(std::move(value)) {}
        Guarded(const Guarded&) = delete;
        Guarded& operator=(const Guarded&) = delete;

        T get() const
        {
            const std::lock_guard lock(m_mutex);
            return m_value;
        }
        void set(T value)
        {
            const std::lock_guard lock(m_mutex);
            m_value = std::move(value);
        }
        // Runs `change` on the value under the lock and answers its result.
        template<typename F>
        auto update(F&& change)
        {
            const std::lock_guard lock(m_mutex);
            return std::forward<F>(change)(m_value);
        }

    private:
        mutable std::mutex m_mutex;
        T m_value{};
    };
}
