#pragma once

#include <functional>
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

    // The compact name and the per-user preference directory of the resource
    // manager; the application adds the platform's processor and system names.
    static CryptKeySource linuxDefaults();
};
