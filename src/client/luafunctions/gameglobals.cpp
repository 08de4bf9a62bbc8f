#include <client/luafunctions/clientbindings.h>
#include <framework/luafunctions/bindinglisting.h>

// The global functions of positions and outfit colours.
void luafunctions::registerGameGlobals()
{
}
