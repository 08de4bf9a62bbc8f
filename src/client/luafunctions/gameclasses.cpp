#include <memory>

#include <client/luafunctions/clientbindings.h>
#include <client/things/thingtype.h>
#include <framework/luafunctions/typedbindings.h>

void luafunctions::registerGameClasses()
{
    declareClassOf<ThingType, LuaObject>();
    bindStaticLambda<ThingType>("create", [] { return std::make_shared<ThingType>(); });
}
