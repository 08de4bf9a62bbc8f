#include <client/luafunctions/clientbindings.h>
#include <framework/luafunctions/bindinglisting.h>

// g_things: the thing data and the catalogue.
void luafunctions::registerThingsSingleton()
{
    declareSingleton("g_things");
}
