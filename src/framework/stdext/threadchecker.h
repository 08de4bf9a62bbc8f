#pragma once

#include <atomic>
#include <cstdint>
#include <type_traits>

namespace stdext
{
    // Marks state that one thread owns. The first use, or an explicit bind,
    // records the thread (its getThreadId number); a use from another thread
    // is reported to the violation handler, which by default prints and aborts.
    // Owners hold a ThreadOwner (below), so release builds pay nothing.
    class ThreadChecker
    {
    public:
        static constexpr int16_t NoOwner = -1;

        struct Violation
        {
            const char* what;
            int16_t owner;
            int16_t caller;
        };
        using ViolationHandler = void (*)(const Violation&);

        // True on the owner; an unowned checker is taken by the caller.
        bool isOwnedByCurrentThread() const;
        // Reports unless the caller owns the state; `what` names the use.
        void check(const char* what) const
        {
            if (!isOwnedByCurrentThread())
                report(what);
        }
        // An explicit hand-over: the caller owns the state from now on.
        void bindToCurrentThread() const;
        // The next user becomes the owner.
        void release() const { m_owner.store(NoOwner, std::memory_order_relaxed); }
        int16_t owner() const { return m_owner.load(std::memory_order_relaxed); }

        // Null restores the default handler; answers the previous one. Tests
        // install one that records instead of aborting.
        static ViolationHandler setViolationHandler(ViolationHandler handler);

        // What ThreadOwner is when checks are compiled out.
        struct Disabled
        {
            bool isOwnedByCurrentThread() const { return true; }
            void check(const char* /*what*/) const {}
            void bindToCurrentThread() const {}
            void release() const {}
        };

    private:
        void report(const char* what) const;

        mutable std::atomic<int16_t> m_owner{ NoOwner };
    };

#ifdef NDEBUG
    inline constexpr bool ThreadChecksEnabled = false;
#else
    inline constexpr bool ThreadChecksEnabled = true;
#endif

    // Declare as `[[no_unique_address]] stdext::ThreadOwner m_owner;`: the
    // checker in debug builds, an empty member with NDEBUG.
    using ThreadOwner = std::conditional_t<ThreadChecksEnabled, ThreadChecker, ThreadChecker::Disabled>;
}
