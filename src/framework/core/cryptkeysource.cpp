#include "cryptkeysource.h"

#include <framework/platform/platform.h>

CryptKeySource CryptKeySource::linuxDefaults()
{
    CryptKeySource source;
    source.compactName = [] { return std::string("brisquel"); };
    source.cpuName = [] { return g_platform.getCPUName(); };
    source.osName = [] { return g_platform.getOSName(); };
    source.userDir = [] { return std::string(); };
    return source;
}
