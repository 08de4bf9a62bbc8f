#include "particleemitter.h"

#include <algorithm>
#include <cmath>

#include <framework/qvml/qvmlnode.h>
#include <framework/stdext/exception.h>
#include <framework/stdext/logger.h>
#include <framework/stdext/random.h>

#include "particle.h"
#include "particlemanager.h"
#include "particlesystem.h"
#include "particlemath.h"


void ParticleEmitter::load(const QVMLNodePtr& node)
{
    for (const QVMLNodePtr& child : node->children()) {
        const std::string& tag = child->tag();
        if (tag == "position")
            m_position = child->value<Point>();
        else if (tag == "duration")
            m_duration = child->value<float>();
        else if (tag == "delay")
            m_delay = child->value<float>();
        else if (tag == "burst-rate")
            m_burstRate = child->value<float>();
        else if (tag == "burst-count")
            m_burstCount = child->value<int>();
        else if (tag == "particle-type")
            m_particleType = g_particles.getParticleType(child->value<std::string>());
    }
    if (!m_particleType)
        throw stdext::exception("emitter didn't provide a valid particle type");

    if (m_burstCount < 0 || m_burstCount > MaxBurstCount) {
        const int clamped = std::clamp(m_burstCount, 0, MaxBurstCount);
        g_logger.warning("Particle emitter: burst-count {} clamped to {}", m_burstCount, clamped);
        m_burstCount = clamped;
    }
    if (!std::isfinite(m_burstRate) || m_burstRate < 0 || m_burstRate > MaxBurstRate) {
        const float clamped = std::isfinite(m_burstRate) ? std::clamp(m_burstRate, 0.0f, MaxBurstRate) : 0.0f;
        g_logger.warning("Particle emitter: burst-rate {} clamped to {}", m_burstRate, clamped);
        m_burstRate = clamped;
    }
}

void ParticleEmitter::update(float elapsedTime, const std::shared_ptr<ParticleSystem>& system)
{
    m_elapsedTime += elapsedTime;
    if (m_duration > 0 && m_elapsedTime >= m_duration + m_delay) {
        m_finished = true;
        return;
    }
    if (!m_active) {
        if (m_elapsedTime > m_delay)
            m_active = true;
        else
            return;
    }

    const int due = particlemath::truncate(std::floor((m_elapsedTime - m_delay) * m_burstRate) + 1);
    const ParticleType& type = *m_particleType;
    for (int burst = m_currentBurst; burst < due; ++burst) {
        const float radius = stdext::randomFloat(type.minPositionRadius, type.maxPositionRadius);
        const float angle = stdext::randomFloat(type.minPositionAngle, type.maxPositionAngle);
        const Point spawn(particlemath::truncate(std::cos(angle) * radius) + m_position.x, particlemath::truncate(std::sin(angle) * radius) + m_position.y);
        for (int i = 0; i < m_burstCount; ++i) {
            const float life = stdext::randomFloat(type.minDuration, type.maxDuration);
            const float speed = stdext::randomFloat(type.minVelocity, type.maxVelocity);
            const float velocityAngle = stdext::randomFloat(type.minVelocityAngle, type.maxVelocityAngle);
            const PointF velocity(std::cos(velocityAngle) * speed, std::sin(velocityAngle) * speed);
            const float amount = stdext::randomFloat(type.minAcceleration, type.maxAcceleration);
            const float accelerationAngle = stdext::randomFloat(type.minAccelerationAngle, type.maxAccelerationAngle);
            const PointF acceleration(std::cos(accelerationAngle) * amount, std::sin(accelerationAngle) * amount);
            const float m = stdext::randomFloat(type.randomSizeMultiplier.x, type.randomSizeMultiplier.y);
            const Size startSize(particlemath::truncate(static_cast<float>(type.startSize.width()) * m), particlemath::truncate(static_cast<float>(type.startSize.height()) * m));
            const Size finalSize(particlemath::truncate(static_cast<float>(type.finalSize.width()) * m), particlemath::truncate(static_cast<float>(type.finalSize.height()) * m));
            system->addParticle(Particle(spawn, startSize, finalSize, velocity, acceleration, life, type.ignorePhysicsAfter, type.colorRamp,
                                         type.compositionMode, type.texture, type.animatedTexture));
        }
    }
    m_currentBurst = std::max(m_currentBurst, due);
}
