#pragma once

#include <cstddef>
#include <cstdint>

// Names the program's own functions for a crash report from the symbol table
// in its file. The program exports none of its symbols: an export table the
// size of the program's would be walked by the dynamic linker at every start
// and held in memory for as long as it runs, only to name frames in a report.
class ExecutableSymbols
{
public:
    // Finds the running program's file and its symbol table. Not for a
    // signal handler; calling it again changes nothing.
    static void prepare();
    // Async-signal-safe. When the address lies in a function of the program,
    // writes the function's (mangled) name, cut to fit, and answers true with
    // the address's offset from the function's start.
    static bool describe(uintptr_t address, char* name, size_t nameSize, uintptr_t& offset);
    // The program's file as the report names it; empty before prepare.
    static const char* path();
};
