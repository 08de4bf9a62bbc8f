#include <client/luafunctions/clientbindings.h>
#include <framework/luafunctions/bindinglisting.h>

// UIItem, UIEffect, UIMissile, UISprite and UICreature.
void luafunctions::registerThingWidgetClasses()
{
}
