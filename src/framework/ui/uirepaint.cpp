#include "uirepaint.h"

#include <atomic>

#include <framework/graphics/drawpoolmanager.h>

namespace
{
    // Only the logic thread asks, so the count needs no locked add; it is
    // atomic so that a reader elsewhere sees it whole.
    std::atomic<uint64_t> requests{ 0 };
}

void uirepaint::request()
{
    requests.store(requests.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    // The pool keeps one flag: every ask until its next preparation is one repaint.
    g_atlas.repaint(DrawPoolType::FOREGROUND);
}

uint64_t uirepaint::requestCount() { return requests.load(std::memory_order_relaxed); }
