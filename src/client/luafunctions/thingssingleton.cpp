#include <client/game/records/luabestiaryrecords.h>
#include <client/luafunctions/clientbindings.h>
#include <client/things/thingtypemanager.h>
#include <framework/luafunctions/typedbindings.h>

// g_things: the thing data and the catalogue.
[[gnu::cold]] void luafunctions::registerThingsSingleton()
{
    declareSingleton("g_things");
    bindSingletonMethod("g_things", "loadAppearances", &ThingTypeManager::loadAppearances, &g_things);
    bindSingletonMethod("g_things", "loadStaticData", &ThingTypeManager::loadStaticData, &g_things);
    bindSingletonMethod("g_things", "resolveProficienciesFile", &ThingTypeManager::resolveProficienciesFile, &g_things);
    bindSingletonMethod("g_things", "loadDat", &ThingTypeManager::loadDat, &g_things);
    bindSingletonMethod("g_things", "loadQvml", &ThingTypeManager::loadQvml, &g_things);
    bindSingletonMethod("g_things", "isDatLoaded", &ThingTypeManager::isDatLoaded, &g_things);
    bindSingletonMethod("g_things", "getDatSignature", &ThingTypeManager::getDatSignature, &g_things);
    bindSingletonMethod("g_things", "getContentRevision", &ThingTypeManager::getContentRevision, &g_things);
    bindSingletonMethod("g_things", "getThingType", &ThingTypeManager::getThingType, &g_things);
    bindSingletonMethod("g_things", "getThingTypes", &ThingTypeManager::getThingTypes, &g_things);
    bindSingletonMethod("g_things", "findThingTypeByAttr", &ThingTypeManager::findThingTypeByAttr, &g_things);
    bindSingletonMethod("g_things", "getProficiencyThings", &ThingTypeManager::getProficiencyThings, &g_things);
    bindSingletonMethod("g_things", "getCyclopediaItemName", &ThingTypeManager::getCyclopediaItemName, &g_things);
    bindSingletonMethod("g_things", "getRaceData", &ThingTypeManager::getRaceData, &g_things);
    bindSingletonMethod("g_things", "getRacesByName", &ThingTypeManager::getRacesByName, &g_things);
    bindSingletonMethod("g_things", "getProficienciesFile", &ThingTypeManager::getProficienciesFile, &g_things);
}
