#pragma once

#include <memory>
#include <new>
#include <vector>

// Leaves new elements uninitialised when a vector grows: geometry is written
// straight after each resize, so the zero fill would be a second pass.
template <typename T>
class DefaultInitAllocator : public std::allocator<T>
{
public:
    template <typename U>
    struct rebind
    {
        using other = DefaultInitAllocator<U>;
    };

    DefaultInitAllocator() = default;
    template <typename U>
    DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept
    {
    }

    template <typename U>
    void construct(U* at) noexcept
    {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Args>
    void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

// Floats fed to GL as vertex attributes, two to a vertex.
using VertexArray = std::vector<float, DefaultInitAllocator<float>>;
