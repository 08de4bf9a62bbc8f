#include "particlesystem.h"

#include <cmath>

#include <framework/qvml/qvmlnode.h>

#include "attractionaffector.h"
#include "drawpoolmanager.h"
#include "gravityaffector.h"

ParticleSystem::ParticleSystem(float now) : m_lastUpdateTime(now)
{
}

void ParticleSystem::load(const QVMLNodePtr& node)
{
    for (const QVMLNodePtr& child : node->children()) {
        const std::string& tag = child->tag();
        if (tag == "Emitter") {
            auto emitter = std::make_shared<ParticleEmitter>();
            emitter->load(child);
            m_emitters.push_back(std::move(emitter));
        } else if (tag.find("Affector") != std::string::npos) {
            ParticleAffectorPtr affector;
            if (tag == "GravityAffector")
                affector = std::make_shared<GravityAffector>();
            else if (tag == "AttractionAffector")
                affector = std::make_shared<AttractionAffector>();
            if (affector) {
                affector->load(child);
                m_affectors.push_back(std::move(affector));
            }
        }
    }
}

void ParticleSystem::addParticle(Particle particle)
{
    if (m_particles.size() < MaxParticles)
        m_particles.push_back(std::move(particle));
}

void ParticleSystem::update(float now)
{
    const float elapsed = now - m_lastUpdateTime;
    if (!(elapsed >= StepSeconds))
        return;
    if (m_particles.empty() && m_emitters.empty()) {
        m_finished = true;
        return;
    }
    m_lastUpdateTime = now - std::fmod(elapsed, StepSeconds);
    const float steps = std::floor(elapsed / StepSeconds);
    const int count = steps > static_cast<float>(MaxCatchUpSteps) ? MaxCatchUpSteps : static_cast<int>(steps);
    for (int i = 0; i < count; ++i)
        step();
    g_atlas.repaint(DrawPoolType::FOREGROUND);
}

void ParticleSystem::step()
{
    const ParticleSystemPtr self = shared_from_this();
    for (auto it = m_emitters.begin(); it != m_emitters.end();) {
        if ((*it)->hasFinished()) {
            it = m_emitters.erase(it);
            continue;
        }
        (*it)->update(StepSeconds, self);
        ++it;
    }
    for (auto it = m_affectors.begin(); it != m_affectors.end();) {
        if ((*it)->hasFinished()) {
            it = m_affectors.erase(it);
            continue;
        }
        (*it)->update(StepSeconds);
        ++it;
    }
    // Each affector acts on every live particle in turn, before the particles
    // step: a particle sees its affectors in list order, then its own update.
    for (const ParticleAffectorPtr& affector : m_affectors)
        affector->updateParticles(m_particles, StepSeconds);
    // Finished particles are dropped in the same pass, keeping the order.
    size_t kept = 0;
    const size_t count = m_particles.size();
    for (size_t i = 0; i < count; ++i) {
        Particle& particle = m_particles[i];
        if (particle.hasFinished())
            continue;
        particle.update(StepSeconds);
        if (kept != i)
            m_particles[kept] = std::move(particle);
        ++kept;
    }
    if (kept != count)
        m_particles.erase(m_particles.begin() + static_cast<std::ptrdiff_t>(kept), m_particles.end());
}

void ParticleSystem::render() const
{
    for (const Particle& particle : m_particles)
        particle.render();
}
