#include "resourcehooks.h"

#include <framework/core/downloadtable.h>
#include <framework/core/resourcechecksums.h>

ResourceHooks ResourceHooks::defaults()
{
    ResourceHooks hooks;
    hooks.currentSourcePath = [] { return std::string(); };
    hooks.preparingDrawPool = [] { return false; };
    hooks.organizationName = [] { return std::string("qvbr"); };
    hooks.compactName = [] { return std::string("brisquel"); };
    hooks.crc32 = &ResourceChecksums::crc32Hex;
    hooks.sha256 = &ResourceChecksums::sha256Hex;
    return hooks;
}
