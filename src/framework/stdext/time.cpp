#include "time.h"

#include <framework/stdext/initorder.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "exception.h"

namespace stdext
{
    namespace
    {
        using SteadyClock = std::chrono::steady_clock;

        const SteadyClock::time_point programStart BRISQUEL_INIT_ORDER(InitOrder::ClockBase) = SteadyClock::now();

        int64_t elapsedNanos()
        {
            return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now() - programStart).count();
        }

        // now + nanos, saturated at the clock's largest value.
        void sleepNanos(int64_t nanos)
        {
            if (nanos <= 0)
                return;
            const auto now = SteadyClock::now();
            const auto room = std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::time_point::max() - now).count();
            const auto deadline = nanos >= room ? SteadyClock::time_point::max()
                                                : now + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::nanoseconds(nanos));
            std::this_thread::sleep_until(deadline);
        }

        constexpr int64_t saturatingMul(int64_t value, int64_t factor)
        {
            if (value <= 0)
                return 0;
            return value > INT64_MAX / factor ? INT64_MAX : value * factor;
        }
    }

    std::string dateTimeString()
    {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char buffer[128];
        const size_t length = std::strftime(buffer, sizeof(buffer), "%b %d %Y %H:%M:%S", &local);
        if (length == 0)
            throw string_error("Failed to format date-time string");
        return std::string(buffer, length);
    }

    int64_t time()
    {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    }

    int64_t millis() { return elapsedNanos() / 1000000; }
    int64_t micros() { return elapsedNanos() / 1000; }

    void millisleep(int64_t ms) { sleepNanos(saturatingMul(ms, 1000000)); }
    void microsleep(int64_t us) { sleepNanos(saturatingMul(us, 1000)); }
}
