#include "audiogeneration.h"

#include <atomic>

namespace
{
    std::atomic<uint32_t> generation{ 1 };
}

uint32_t audiogeneration::current() { return generation.load(std::memory_order_acquire); }

void audiogeneration::advance() { generation.fetch_add(1, std::memory_order_acq_rel); }
