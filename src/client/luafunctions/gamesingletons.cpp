#include <client/luafunctions/clientbindings.h>
#include <framework/luafunctions/bindinglisting.h>

// g_game and g_gameConfig.
void luafunctions::registerGameSingletons()
{
    declareSingleton("g_game");
    declareSingleton("g_gameConfig");
}
