#include <client/luafunctions/clientbindings.h>

void luafunctions::registerGameClasses()
{
    registerThingClasses();
    registerCreatureClass();
    registerThingTypeClass();
    registerItemClasses();
    registerPaperdollAndTextClasses();
    registerPlayerClasses();
}
