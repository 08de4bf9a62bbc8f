#include "cryptkeysource.h"

#include <framework/core/resourcemanager.h>
#include <framework/platform/platform.h>

CryptKeySource CryptKeySource::linuxDefaults()
{
    CryptKeySource source;
    // The resource manager's compact name is the application's once it is connected.
    source.compactName = [] { return g_resources.hooks().compactName(); };
    source.cpuName = [] { return g_platform.getCPUName(); };
    source.osName = [] { return g_platform.getOSName(); };
    source.userDir = [] { return g_resources.getUserDir(); };
    return source;
}
