#pragma once

#include <functional>
#include <list>
#include <string>

#include <absl/container/flat_hash_map.h>

#include "particleeffect.h"
#include "particletype.h"

// Particle descriptors (".qvps") imported into registries of effect and
// particle types by name, and the live effects, advanced once per logic loop.
// Logic thread only.
class ParticleManager
{
public:
    using EffectTypes = absl::flat_hash_map<std::string, ParticleEffectTypePtr>;
    using ParticleTypes = absl::flat_hash_map<std::string, ParticleTypePtr>;
    using ClockSource = std::function<float()>;

    bool importParticle(const std::string& file);
    // Registers the types of a parsed descriptor in order; throws at the first bad one.
    void importTypes(const QVMLNodePtr& document);
    ParticleEffectPtr createEffect(const std::string& name);
    bool removeEffect(const ParticleEffectPtr& effect);
    void update();
    void poll() { update(); }
    void terminate();

    const EffectTypes& getEffectsTypes() const { return m_effectTypes; }
    ParticleTypePtr getParticleType(const std::string& name) const;
    const std::list<ParticleEffectPtr>& getEffects() const { return m_effects; }
    size_t getEffectCount() const { return m_effects.size(); }

    // The time particles are stepped on, in seconds: the frame clock unless a test sets its own.
    float seconds() const;
    void setClock(ClockSource clock) { m_clock = std::move(clock); }

private:
    std::list<ParticleEffectPtr> m_effects;
    EffectTypes m_effectTypes;
    ParticleTypes m_particleTypes;
    ClockSource m_clock;
};

extern ParticleManager g_particles;
