#pragma once

#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace stdext
{
    // An allocator for objects made and freed by the thousand, such as the
    // items and tiles of a map description: a freed block waits in a list of
    // its thread for the next object of its type, so the heap is not asked
    // for each one. Each thread keeps at most MaxKept blocks of a type; the
    // rest, and any array, go back to the heap at once. A block freed on
    // another thread joins that thread's list. Under AddressSanitizer the
    // blocks waiting in a list stay poisoned, so a use after free is still
    // reported.
    template<typename T>
    class RecyclingAllocator
    {
    public:
        using value_type = T;
        static constexpr size_t MaxKept = 4096;

        RecyclingAllocator() = default;
        template<typename U>
        RecyclingAllocator(const RecyclingAllocator<U>&) noexcept
        {}

        T* allocate(size_t n)
        {
            if (n == 1 && !t_closed)
                if (void* block = list().take())
                    return static_cast<T*>(block);
            return static_cast<T*>(::operator new(n * sizeof(T)));
        }

        void deallocate(T* p, size_t n) noexcept
        {
            if (n == 1 && !t_closed && list().keep(p))
                return;
            ::operator delete(p);
        }

        template<typename U>
        bool operator==(const RecyclingAllocator<U>&) const noexcept
        {
            return true;
        }

    private:
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "the heap's own alignment must do");

        struct Block
        {
            Block* next;
        };
        static constexpr size_t BlockSize = sizeof(T) < sizeof(Block) ? sizeof(Block) : sizeof(T);

        static void poison([[maybe_unused]] void* block)
        {
#if defined(__SANITIZE_ADDRESS__)
            ASAN_POISON_MEMORY_REGION(block, BlockSize);
#endif
        }
        static void unpoison([[maybe_unused]] void* block)
        {
#if defined(__SANITIZE_ADDRESS__)
            ASAN_UNPOISON_MEMORY_REGION(block, BlockSize);
#endif
        }

        class FreeList
        {
        public:
            FreeList() = default;
            FreeList(const FreeList&) = delete;
            FreeList& operator=(const FreeList&) = delete;
            // At the thread's end the blocks go back to the heap, and later
            // frees (objects of static storage on the main thread) go there too.
            ~FreeList()
            {
                t_closed = true;
                while (void* block = take())
                    ::operator delete(block);
            }

            void* take()
            {
                Block* block = m_head;
                if (!block)
                    return nullptr;
                unpoison(block);
                m_head = block->next;
                --m_count;
                return block;
            }

            bool keep(void* p)
            {
                if (m_count >= MaxKept)
                    return false;
                Block* block = new (p) Block{ m_head };
                poison(block);
                m_head = block;
                ++m_count;
                return true;
            }

        private:
            Block* m_head{ nullptr };
            size_t m_count{ 0 };
        };

        static FreeList& list()
        {
            thread_local FreeList freeList;
            return freeList;
        }

        // Set once the thread's list is gone; trivially destructible, so it can be read after.
        static inline thread_local bool t_closed = false;
    };
}
