#pragma once

#include "particleaffector.h"

// Pulls every particle in one direction (downwards on screen by default).
class GravityAffector final : public ParticleAffector
{
public:
    void load(const QVMLNodePtr& node) override;
    void updateParticle(Particle& particle, float elapsedTime) override;
    void updateParticles(std::span<Particle> particles, float elapsedTime) override;

    float getAngle() const { return m_angle; }
    float getGravity() const { return m_gravity; }

private:
    float m_angle{ 0 };
    float m_gravity{ 0 };
};
