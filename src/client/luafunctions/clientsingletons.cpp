#include <client/game/attachedeffect.h>
#include <client/game/attachedeffectmanager.h>
#include <client/game/paperdoll.h>
#include <client/game/paperdollmanager.h>
#include <client/game/session/client.h>
#include <client/luafunctions/clientbindings.h>
#include <framework/luafunctions/typedbindings.h>

// g_client, g_attachedEffects and g_paperdolls.
[[gnu::cold]] void luafunctions::registerClientSingletons()
{
    declareSingleton("g_client");
    bindSingletonMethod("g_client", "setEffectAlpha", &Client::setEffectAlpha, &g_client);
    bindSingletonMethod("g_client", "setOwnSpellEffectAlpha", &Client::setOwnSpellEffectAlpha, &g_client);
    bindSingletonMethod("g_client", "setOtherPlayerSpellEffectAlpha", &Client::setOtherPlayerSpellEffectAlpha, &g_client);
    bindSingletonMethod("g_client", "setCreatureSpellEffectAlpha", &Client::setCreatureSpellEffectAlpha, &g_client);
    bindSingletonMethod("g_client", "setBossAreaCreatureEffectAlpha", &Client::setBossAreaCreatureEffectAlpha, &g_client);
    bindSingletonMethod("g_client", "setMissileAlpha", &Client::setMissileAlpha, &g_client);

    declareSingleton("g_attachedEffects");
    bindSingletonMethod("g_attachedEffects", "getById", &AttachedEffectManager::getById, &g_attachedEffects);
    bindSingletonMethod("g_attachedEffects", "registerByThing", &AttachedEffectManager::registerByThing, &g_attachedEffects);
    bindSingletonMethod("g_attachedEffects", "registerByImage", &AttachedEffectManager::registerByImage, &g_attachedEffects);
    bindSingletonMethod("g_attachedEffects", "remove", &AttachedEffectManager::remove, &g_attachedEffects);
    bindSingletonMethod("g_attachedEffects", "clear", &AttachedEffectManager::clear, &g_attachedEffects);

    declareSingleton("g_paperdolls");
    bindSingletonMethod("g_paperdolls", "getById", &PaperdollManager::getById, &g_paperdolls);
    // "register" is a keyword of the native side only.
    bindSingletonMethod("g_paperdolls", "register", &PaperdollManager::registerPaperdoll, &g_paperdolls);
    bindSingletonMethod("g_paperdolls", "remove", &PaperdollManager::remove, &g_paperdolls);
    bindSingletonMethod("g_paperdolls", "clear", &PaperdollManager::clear, &g_paperdolls);
}
