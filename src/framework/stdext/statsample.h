#pragma once

#include <cstdint>
#include <string>

// One timing sample: how long one call of a named function took.
struct StatSample
{
    uint64_t duration{ 0 }; // microseconds
    std::string name;
    std::string extraDescription;
};
