#include <client/luafunctions/clientbindings.h>
#include <framework/luafunctions/bindinglisting.h>

// UIMinimap.
void luafunctions::registerMinimapWidgetClass()
{
}
