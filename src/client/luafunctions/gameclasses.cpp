#include <client/luafunctions/clientbindings.h>

[[gnu::cold]] void luafunctions::registerGameClasses()
{
    registerThingClasses();
    registerCreatureClass();
    registerThingTypeClass();
    registerItemClasses();
    registerPaperdollAndTextClasses();
    registerPlayerClasses();
}
