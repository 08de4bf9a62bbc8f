#include "cryptkeysource.h"

#include <fstream>
#include <string_view>

#include <sys/utsname.h>

namespace
{
    std::string_view trim(std::string_view text)
    {
        constexpr std::string_view Blanks = " \t\r\n";
        const size_t first = text.find_first_not_of(Blanks);
        if (first == std::string_view::npos)
            return {};
        const size_t last = text.find_last_not_of(Blanks);
        return text.substr(first, last - first + 1);
    }

    std::string readCpuName()
    {
        std::ifstream file("/proc/cpuinfo");
        return file ? CryptKeySource::cpuNameFromCpuInfo(file) : std::string();
    }

    // Stable across runs on one machine: the distribution and the machine
    // architecture, never the kernel release, which changes with updates.
    std::string readOsName()
    {
        std::string name;
        if (std::ifstream file("/etc/os-release"); file)
            name = CryptKeySource::osIdFromOsRelease(file);
        utsname system{};
        if (uname(&system) == 0) {
            if (!name.empty())
                name += ' ';
            name += system.machine;
        }
        return name;
    }
}

CryptKeySource CryptKeySource::linuxDefaults()
{
    CryptKeySource source;
    source.compactName = [] { return std::string("brisquel"); };
    source.cpuName = readCpuName;
    source.osName = readOsName;
    source.userDir = [] { return std::string(); };
    return source;
}

std::string CryptKeySource::cpuNameFromCpuInfo(std::istream& cpuInfo)
{
    std::string line;
    while (std::getline(cpuInfo, line)) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos || trim(std::string_view(line).substr(0, colon)) != "model name")
            continue;
        return std::string(trim(std::string_view(line).substr(colon + 1)));
    }
    return {};
}

std::string CryptKeySource::osIdFromOsRelease(std::istream& osRelease)
{
    std::string line;
    while (std::getline(osRelease, line)) {
        if (!line.starts_with("ID="))
            continue;
        std::string_view value = trim(std::string_view(line).substr(3));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return std::string(value);
    }
    return {};
}
