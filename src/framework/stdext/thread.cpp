#include "thread.h"

std::atomic<int16_t> g_dispatcherThreadId{ -1 };

namespace stdext
{
    int16_t getThreadId()
    {
        static std::atomic<int16_t> lastId{ -1 };
        thread_local int16_t id = -1;
        if (id == -1) {
            // After 32768 threads the numbers start again at 0 instead of going
            // negative (a negative number would index outside a slot table).
            id = static_cast<int16_t>((lastId.fetch_add(1, std::memory_order_relaxed) + 1) & 0x7fff);
        }
        return id;
    }

    namespace
    {
        // Static initialisation runs on the first thread; a call before this
        // line has run reads 0, the number the first thread to ask receives.
        const int16_t firstThreadId = getThreadId();
    }

    int16_t getFirstThreadId() { return firstThreadId; }
}
