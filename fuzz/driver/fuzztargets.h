#pragma once

#include <cstddef>
#include <cstdint>

// One fuzz target of the program that holds them all (the test build's):
// its libFuzzer entry points under names of their own.
struct FuzzTarget
{
    const char* name;
    int (*run)(const uint8_t* data, size_t size);
    // Null for a target without one.
    int (*initialize)(int* argc, char*** argv);
};

// Every target, in the order of their files; written by fuzz/CMakeLists.txt.
extern const FuzzTarget g_fuzzTargets[];
extern const size_t g_fuzzTargetCount;
