#pragma once

#include <string>

// Texts fixed when the program is built; the application's build getters
// and the crash report print them.
class BuildInfo
{
public:
    static std::string getCompiler();
    static std::string getDate();
    static std::string getType();
    static std::string getArch();
    // The program's own version, and the commit it is built from with its number in the history.
    static std::string getVersion();
    static std::string getCommit();
    static std::string getRevision();
};
