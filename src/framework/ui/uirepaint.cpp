#include "uirepaint.h"

#include <atomic>

#include <framework/graphics/drawpoolmanager.h>

namespace
{
    // The logic thread asks; the counter is atomic so a reader elsewhere sees it whole.
    std::atomic<uint64_t> requests{ 0 };
}

void uirepaint::request()
{
    requests.fetch_add(1, std::memory_order_relaxed);
    g_atlas.repaint(DrawPoolType::FOREGROUND);
}

uint64_t uirepaint::requestCount() { return requests.load(std::memory_order_relaxed); }
