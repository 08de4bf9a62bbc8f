#pragma once

#include <framework/core/point.h>

#include "particleaffector.h"

// Pulls particles towards a point (or pushes them away) and damps their speed.
class AttractionAffector : public ParticleAffector
{
public:
    void load(const QVMLNodePtr& node) override;
    void updateParticle(Particle& particle, float elapsedTime) override;

private:
    Point m_position;
    float m_acceleration{ 32 };
    float m_reduction{ 0 };
    bool m_repelish{ false };
};
