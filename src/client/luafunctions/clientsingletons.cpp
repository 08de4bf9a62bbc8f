#include <client/luafunctions/clientbindings.h>
#include <framework/luafunctions/bindinglisting.h>

// g_client, g_attachedEffects and g_paperdolls.
void luafunctions::registerClientSingletons()
{
    declareSingleton("g_client");
}
