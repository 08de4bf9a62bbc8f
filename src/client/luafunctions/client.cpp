#include <client/luafunctions/clientbindings.h>

void luafunctions::registerClient()
{
    registerSprites();
}
