#include "particleeffect.h"

#include <framework/qvml/qvmlnode.h>
#include <framework/stdext/exception.h>

void ParticleEffect::load(const ParticleEffectTypePtr& effectType, float now)
{
    if (!effectType)
        throw stdext::exception("effect type not found");
    if (const QVMLNodePtr& node = effectType->getNode()) {
        for (const QVMLNodePtr& child : node->children()) {
            if (child->tag() != "System")
                continue;
            auto system = std::make_shared<ParticleSystem>(now);
            system->load(child);
            m_systems.push_back(std::move(system));
        }
    }
    m_effectType = effectType;
}

void ParticleEffect::update(float now)
{
    for (auto it = m_systems.begin(); it != m_systems.end();) {
        if ((*it)->hasFinished()) {
            it = m_systems.erase(it);
            continue;
        }
        (*it)->update(now);
        ++it;
    }
}

void ParticleEffect::render() const
{
    for (const ParticleSystemPtr& system : m_systems)
        system->render();
}
