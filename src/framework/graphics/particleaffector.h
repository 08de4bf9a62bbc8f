#pragma once

#include <memory>
#include <span>

#include <framework/qvml/declarations.h>

#include "particle.h"

class ParticleAffector;
using ParticleAffectorPtr = std::shared_ptr<ParticleAffector>;

// Acts on every particle of its system while active, after an optional delay and for a duration.
class ParticleAffector
{
public:
    virtual ~ParticleAffector() = default;

    // Reads the timing keys; the delay and duration are drawn from their bounds here.
    virtual void load(const QVMLNodePtr& node);
    virtual void updateParticle(Particle& particle, float elapsedTime) = 0;
    // Acts on every particle that has not finished: one call for the whole array.
    virtual void updateParticles(std::span<Particle> particles, float elapsedTime);

    void update(float elapsedTime);
    bool hasFinished() const { return m_finished; }
    bool isActive() const { return m_active; }
    float getDelay() const { return m_delay; }
    float getDuration() const { return m_duration; }

protected:
    bool m_finished{ false };
    bool m_active{ false };
    float m_delay{ 0 };
    float m_duration{ -1 };
    float m_elapsedTime{ 0 };
};
