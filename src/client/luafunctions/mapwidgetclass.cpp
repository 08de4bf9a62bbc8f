#include <client/luafunctions/clientbindings.h>
#include <framework/luafunctions/bindinglisting.h>

// UIMap.
void luafunctions::registerMapWidgetClass()
{
}
