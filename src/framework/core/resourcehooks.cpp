#include "resourcehooks.h"

#include <framework/core/crypt.h>
#include <framework/core/downloadtable.h>
#include <framework/luaengine/luainterface.h>

ResourceHooks ResourceHooks::defaults()
{
    ResourceHooks hooks;
    // Empty while no script runs: relative paths then resolve from the root.
    hooks.currentSourcePath = [] { return g_lua.getCurrentSourcePath(); };
    hooks.preparingDrawPool = [] { return false; };
    hooks.organizationName = [] { return std::string("qvbr"); };
    hooks.compactName = [] { return std::string("brisquel"); };
    hooks.crc32 = [](std::string_view data) { return g_crypt.crc32(data, false); };
    hooks.sha256 = [](std::string_view data) { return g_crypt.sha256(data); };
    return hooks;
}
