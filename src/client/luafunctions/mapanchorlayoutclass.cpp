#include <client/luafunctions/clientbindings.h>
#include <framework/luafunctions/bindinglisting.h>

// UIMapAnchorLayout, below UIAnchorLayout.
void luafunctions::registerMapAnchorLayoutClass()
{
}
