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
};
