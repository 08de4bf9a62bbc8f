#include "softwarerasterizer.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

unsigned SoftwareRasterizer::threadsFor(unsigned processors)
{
    return std::clamp(processors, 1u, MostThreads);
}

void SoftwareRasterizer::chooseThreads()
{
    // Unknown (0): the driver's own count stands.
    const unsigned processors = std::thread::hardware_concurrency();
    if (processors == 0)
        return;
    const std::string threads = std::to_string(threadsFor(processors));
    setenv("LP_NUM_THREADS", threads.c_str(), 0);
}
