#pragma once

#include <memory>

#include <framework/core/point.h>
#include <framework/qvml/declarations.h>

#include "particletype.h"

class ParticleSystem;
class ParticleEmitter;
using ParticleEmitterPtr = std::shared_ptr<ParticleEmitter>;

// Emits bursts of one particle type at a fixed rate, after a delay, for a duration.
class ParticleEmitter
{
public:
    // Bursts beyond these are clamped: one descriptor line must not ask for
    // millions of particles a step.
    static constexpr int MaxBurstCount = 1000;
    static constexpr float MaxBurstRate = 1000.0f;

    // Throws "emitter didn't provide a valid particle type" without a registered type.
    void load(const QVMLNodePtr& node);
    void update(float elapsedTime, const std::shared_ptr<ParticleSystem>& system);

    bool hasFinished() const { return m_finished; }
    bool isActive() const { return m_active; }
    int getCurrentBurst() const { return m_currentBurst; }
    int getBurstCount() const { return m_burstCount; }
    float getBurstRate() const { return m_burstRate; }

private:
    Point m_position;
    float m_duration{ -1 };
    float m_delay{ 0 };
    float m_elapsedTime{ 0 };
    float m_burstRate{ 1 };
    int m_currentBurst{ 0 };
    int m_burstCount{ 32 };
    bool m_finished{ false };
    bool m_active{ false };
    ParticleTypePtr m_particleType;
};
