#include "cryptkeysource.h"

#include <framework/core/resourcemanager.h>

CryptKeySource CryptKeySource::linuxDefaults()
{
    CryptKeySource source;
    // The resource manager's compact name is the application's once it is connected.
    source.compactName = [] { return g_resources.hooks().compactName(); };
    source.userDir = [] { return g_resources.getUserDir(); };
    return source;
}
