#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <framework/stdext/threadchecker.h>

namespace testsupport
{
    // Collects thread-ownership violations for its lifetime instead of aborting.
    class ThreadViolationRecorder
    {
    public:
        struct Report
        {
            std::string what;
            int16_t owner;
            int16_t caller;
        };

        ThreadViolationRecorder()
        {
            take();
            m_previous = stdext::ThreadChecker::setViolationHandler(&record);
        }
        ~ThreadViolationRecorder() { stdext::ThreadChecker::setViolationHandler(m_previous); }
        ThreadViolationRecorder(const ThreadViolationRecorder&) = delete;
        ThreadViolationRecorder& operator=(const ThreadViolationRecorder&) = delete;

        // The reports since the last call.
        static std::vector<Report> take()
        {
            const std::lock_guard lock(mutex());
            return std::exchange(reports(), {});
        }

    private:
        static void record(const stdext::ThreadChecker::Violation& violation)
        {
            const std::lock_guard lock(mutex());
            reports().push_back({ violation.what, violation.owner, violation.caller });
        }
        static std::mutex& mutex()
        {
            static std::mutex instance;
            return instance;
        }
        static std::vector<Report>& reports()
        {
            static std::vector<Report> list;
            return list;
        }

        stdext::ThreadChecker::ViolationHandler m_previous{ nullptr };
    };
}
