#include "particleaffector.h"

#include <framework/qvml/qvmlnode.h>
#include <framework/stdext/random.h>

void ParticleAffector::load(const QVMLNodePtr& node)
{
    float minDelay = 0, maxDelay = 0;
    float minDuration = -1, maxDuration = -1;
    for (const QVMLNodePtr& child : node->children()) {
        const std::string& tag = child->tag();
        if (tag == "delay")
            minDelay = maxDelay = child->value<float>();
        else if (tag == "min-delay")
            minDelay = child->value<float>();
        else if (tag == "max-delay")
            maxDelay = child->value<float>();
        else if (tag == "duration")
            minDuration = maxDuration = child->value<float>();
        else if (tag == "min-duration")
            minDuration = child->value<float>();
        else if (tag == "max-duration")
            maxDuration = child->value<float>();
    }
    m_delay = stdext::randomFloat(minDelay, maxDelay);
    m_duration = stdext::randomFloat(minDuration, maxDuration);
}

void ParticleAffector::update(float elapsedTime)
{
    if (m_duration >= 0 && m_elapsedTime >= m_duration + m_delay) {
        m_finished = true;
        return;
    }
    if (!m_active && m_elapsedTime > m_delay)
        m_active = true;
    m_elapsedTime += elapsedTime;
}

void ParticleAffector::updateParticles(std::span<Particle> particles, float elapsedTime)
{
    for (Particle& particle : particles) {
        if (!particle.hasFinished())
            updateParticle(particle, elapsedTime);
    }
}
