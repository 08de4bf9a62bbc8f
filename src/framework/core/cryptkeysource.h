#pragma once

#include <functional>
#include <istream>
#include <string>

// The installation and machine names that feed the key of Crypt::encrypt.
// Each one is a hook: the application (compact name), the platform services
// (processor and system names) and the resource manager (user directory)
// connect their own getters at start-up. An empty hook gives an empty name.
struct CryptKeySource
{
    std::function<std::string()> compactName;
    std::function<std::string()> cpuName;
    std::function<std::string()> osName;
    std::function<std::string()> userDir;

    // Compact name "brisquel", the processor and system names read from
    // Linux itself, and no user directory until the resource manager is there.
    static CryptKeySource linuxDefaults();

    // The first "model name" of a /proc/cpuinfo text, empty when absent.
    static std::string cpuNameFromCpuInfo(std::istream& cpuInfo);
    // The "ID" of an /etc/os-release text (quotes removed), empty when absent.
    static std::string osIdFromOsRelease(std::istream& osRelease);
};
