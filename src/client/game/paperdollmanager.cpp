#include "paperdollmanager.h"

#include <client/things/thingtypemanager.h>
#include <framework/stdext/logger.h>

#include "initorder.h"
#include "paperdoll.h"

PaperdollManager g_paperdolls BRISQUEL_INIT_ORDER(InitOrder::Paperdolls);

PaperdollPtr PaperdollManager::registerPaperdoll(uint16_t id, uint16_t thingId)
{
    if (m_paperdolls.contains(id)) {
        g_logger.error("PaperdollManager::register({}, {}): has already been registered.", id, thingId);
        return nullptr;
    }
    auto paperdoll = std::make_shared<Paperdoll>();
    paperdoll->setId(id);
    paperdoll->setThingId(thingId);
    m_paperdolls.emplace(id, paperdoll);
    return paperdoll;
}

PaperdollPtr PaperdollManager::getById(uint16_t id)
{
    const auto it = m_paperdolls.find(id);
    if (it == m_paperdolls.end()) {
        g_logger.error("PaperdollManager::getById({}): not found.", id);
        return nullptr;
    }
    const PaperdollPtr& paperdoll = it->second;
    const uint16_t thingId = paperdoll->getThingId();
    if (thingId != 0 && !paperdoll->isThingTypeResolved()) {
        if (thingId >= g_things.getThingTypes(ThingCategoryCreature).size()) {
            g_logger.error("PaperdollManager::getById({}): invalid thing with id {}.", id, thingId);
            return nullptr;
        }
        paperdoll->resolveThingType();
    }
    return paperdoll;
}
