#pragma once

#include <memory>
#include <vector>

#include "particleeffecttype.h"
#include "particlesystem.h"

class ParticleEffect;
using ParticleEffectPtr = std::shared_ptr<ParticleEffect>;

// One running instance of an effect type: its own systems, emitters and affectors.
class ParticleEffect
{
public:
    // Throws "effect type not found" for a null type.
    void load(const ParticleEffectTypePtr& effectType, float now);
    void update(float now);
    void render() const;

    bool hasFinished() const { return m_systems.empty(); }
    const ParticleEffectTypePtr& getEffectType() const { return m_effectType; }
    const std::vector<ParticleSystemPtr>& getSystems() const { return m_systems; }

private:
    std::vector<ParticleSystemPtr> m_systems;
    ParticleEffectTypePtr m_effectType;
};
