#include "gravityaffector.h"

#include <cmath>

#include <framework/qvml/qvmlnode.h>

#include "particle.h"
#include "particlemath.h"

void GravityAffector::load(const QVMLNodePtr& node)
{
    ParticleAffector::load(node);
    m_angle = particlemath::degreesToRadians(270);
    m_gravity = 9.8f;
    for (const QVMLNodePtr& child : node->children()) {
        if (child->tag() == "angle")
            m_angle = particlemath::degreesToRadians(child->value<float>());
        else if (child->tag() == "gravity")
            m_gravity = child->value<float>();
    }
}

void GravityAffector::updateParticle(Particle& particle, float elapsedTime)
{
    if (!m_active)
        return;
    const float g = elapsedTime * m_gravity;
    PointF velocity = particle.getVelocity();
    velocity.x += std::cos(m_angle) * g;
    velocity.y += std::sin(m_angle) * g;
    particle.setVelocity(velocity);
}

void GravityAffector::updateParticles(std::span<Particle> particles, float elapsedTime)
{
    if (!m_active)
        return;
    // The same pull for every particle of the step.
    const float g = elapsedTime * m_gravity;
    const float pullX = std::cos(m_angle) * g;
    const float pullY = std::sin(m_angle) * g;
    for (Particle& particle : particles) {
        if (particle.hasFinished())
            continue;
        PointF velocity = particle.getVelocity();
        velocity.x += pullX;
        velocity.y += pullY;
        particle.setVelocity(velocity);
    }
}
