#pragma once

#include <framework/core/point.h>

#include "particleaffector.h"

// Pulls particles towards a point (or pushes them away) and damps their speed.
class AttractionAffector final : public ParticleAffector
{
public:
    void load(const QVMLNodePtr& node) override;
    void updateParticle(Particle& particle, float elapsedTime) override;
    void updateParticles(std::span<Particle> particles, float elapsedTime) override;

private:
    void attract(Particle& particle, float elapsedTime) const;

    Point m_position;
    float m_acceleration{ 32 };
    float m_reduction{ 0 };
    bool m_repelish{ false };
};
