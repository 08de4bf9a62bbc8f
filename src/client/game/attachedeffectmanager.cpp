#include "attachedeffectmanager.h"

#include <client/game/attachedeffect.h>
#include <client/game/initorder.h>
#include <client/things/thingtypemanager.h>
#include <framework/core/resourcemanager.h>
#include <framework/stdext/logger.h>

AttachedEffectManager g_attachedEffects BRISQUEL_INIT_ORDER(InitOrder::AttachedEffects);

AttachedEffectPtr AttachedEffectManager::registerByThing(uint16_t id, const std::string& name, uint16_t thingId, ThingCategory category)
{
    if (m_effects.contains(id)) {
        g_logger.error("AttachedEffectManager::registerByThing({}, {}): has already been registered.", id, name);
        return nullptr;
    }
    auto effect = std::make_shared<AttachedEffect>();
    effect->setId(id);
    effect->setThingId(thingId);
    effect->setThingCategory(category);
    effect->setName(name);
    m_effects.emplace(id, effect);
    return effect;
}

AttachedEffectPtr AttachedEffectManager::registerByImage(uint16_t id, const std::string& name, const std::string& path, bool smooth)
{
    if (m_effects.contains(id)) {
        g_logger.error("AttachedEffectManager::registerByImage({}, {}): has already been registered.", id, name);
        return nullptr;
    }
    if (!g_resources.fileExists(ResourceManager::guessFilePath(g_resources.resolvePath(path), "png"))) {
        g_logger.error("AttachedEffectManager::registerByImage({}, {}): Texture({}) not found.", id, name, path);
        return nullptr;
    }
    auto effect = std::make_shared<AttachedEffect>();
    effect->setId(id);
    effect->setName(name);
    effect->setTexturePath(path);
    effect->setSmooth(smooth);
    m_effects.emplace(id, effect);
    return effect;
}

AttachedEffectPtr AttachedEffectManager::getById(uint16_t id)
{
    if (!m_effects.contains(id)) {
        g_logger.error("AttachedEffectManager::getById({}): not found.", id);
        return nullptr;
    }
    return findById(id);
}

AttachedEffectPtr AttachedEffectManager::findById(uint16_t id)
{
    const auto it = m_effects.find(id);
    if (it == m_effects.end())
        return nullptr;
    const AttachedEffectPtr& effect = it->second;
    const ThingCategory category = effect->getThingCategory();
    const bool validThing = category < ThingLastCategory && effect->getThingId() < g_things.getThingTypes(category).size();
    if (effect->getThingId() != 0 && !validThing) {
        g_logger.error("AttachedEffectManager::getById({}): invalid thing with id {}.", id, effect->getThingId());
        return nullptr;
    }
    return effect->clone();
}
