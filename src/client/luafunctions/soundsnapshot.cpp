#include <client/luafunctions/clientbindings.h>
#include <client/sound/gamesoundmanager.h>
#include <client/sound/luasounddebugsnapshot.h>
#include <framework/luafunctions/typedbindings.h>

// g_sounds.getDebugSnapshot: the one binding of the client's into a table the
// framework's registration made.
[[gnu::cold]] void luafunctions::registerSoundSnapshot()
{
    // Registered alone (without the framework's tables), the client makes the table itself.
    g_lua.getGlobal("g_sounds");
    const bool missing = g_lua.isNil();
    g_lua.pop();
    if (missing)
        g_lua.registerSingletonClass("g_sounds");
    bindSingletonMethod("g_sounds", "getDebugSnapshot", &GameSoundManager::getDebugSnapshot, &g_gameSoundManager);
}
