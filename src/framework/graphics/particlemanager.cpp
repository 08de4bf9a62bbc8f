#include "particlemanager.h"

#include <framework/core/clock.h>
#include <framework/core/resourcemanager.h>
#include <framework/graphics/initorder.h>
#include <framework/qvml/qvmldocument.h>
#include <framework/stdext/exception.h>
#include <framework/stdext/logger.h>

ParticleManager g_particles BRISQUEL_INIT_ORDER(InitOrder::Particles);

float ParticleManager::seconds() const
{
    return m_clock ? m_clock() : g_clock.seconds();
}

bool ParticleManager::importParticle(const std::string& file)
{
    std::string path = file;
    try {
        path = ResourceManager::guessFilePath(file, "qvps");
        importTypes(QVMLDocument::parse(path));
        return true;
    } catch (const stdext::exception& e) {
        g_logger.error("Could not load particles file {}: {}", path, e.what());
        return false;
    }
}

void ParticleManager::importTypes(const QVMLNodePtr& document)
{
    for (const QVMLNodePtr& node : document->children()) {
        if (node->tag() == "Effect") {
            auto type = std::make_shared<ParticleEffectType>();
            type->load(node);
            m_effectTypes[type->getName()] = type;
        } else if (node->tag() == "Particle") {
            auto type = std::make_shared<ParticleType>();
            type->load(node);
            m_particleTypes[type->name] = type;
        }
    }
}

ParticleEffectPtr ParticleManager::createEffect(const std::string& name)
{
    try {
        auto effect = std::make_shared<ParticleEffect>();
        const auto it = m_effectTypes.find(name);
        effect->load(it != m_effectTypes.end() ? it->second : nullptr, seconds());
        m_effects.push_back(effect);
        return effect;
    } catch (const stdext::exception& e) {
        g_logger.error("Failed to create effect '{}': {}", name, e.what());
        return nullptr;
    }
}

bool ParticleManager::removeEffect(const ParticleEffectPtr& effect)
{
    const size_t before = m_effects.size();
    m_effects.remove(effect);
    return m_effects.size() != before;
}

void ParticleManager::update()
{
    if (m_effects.empty())
        return;
    const float now = seconds();
    for (auto it = m_effects.begin(); it != m_effects.end();) {
        if ((*it)->hasFinished()) {
            it = m_effects.erase(it);
            continue;
        }
        (*it)->update(now);
        ++it;
    }
}

void ParticleManager::terminate()
{
    m_effects.clear();
    m_effectTypes.clear();
    m_particleTypes.clear();
}

ParticleTypePtr ParticleManager::getParticleType(const std::string& name) const
{
    const auto it = m_particleTypes.find(name);
    return it != m_particleTypes.end() ? it->second : nullptr;
}
