#include <client/luafunctions/clientbindings.h>
#include <framework/luafunctions/bindinglisting.h>

// The viewport-edge globals, g_map, g_minimap and g_satelliteMap.
void luafunctions::registerMapSingletons()
{
    declareSingleton("g_map");
}
