#include "attractionaffector.h"

#include <cmath>

#include <framework/qvml/qvmlnode.h>

#include "particle.h"

void AttractionAffector::load(const QVMLNodePtr& node)
{
    ParticleAffector::load(node);
    m_acceleration = 32;
    m_reduction = 0;
    m_repelish = false;
    for (const QVMLNodePtr& child : node->children()) {
        const std::string& tag = child->tag();
        if (tag == "position")
            m_position = child->value<Point>();
        else if (tag == "acceleration")
            m_acceleration = child->value<float>();
        else if (tag == "velocity-reduction-percent")
            m_reduction = child->value<float>();
        else if (tag == "repelish")
            m_repelish = child->value<bool>();
    }
}

void AttractionAffector::attract(Particle& particle, float elapsedTime) const
{
    const PointF& position = particle.getPosition();
    // y is taken upwards here, as velocities are.
    const float dx = static_cast<float>(m_position.x) - position.x;
    const float dy = position.y - static_cast<float>(m_position.y);
    const float distance = std::sqrt(dx * dx + dy * dy);
    if (distance == 0)
        return;
    const float sign = m_repelish ? -1.0f : 1.0f;
    PointF velocity = particle.getVelocity();
    velocity.x += sign * (dx / distance) * m_acceleration * elapsedTime;
    velocity.y += sign * (dy / distance) * m_acceleration * elapsedTime;
    velocity.x -= velocity.x * m_reduction / 100 * elapsedTime;
    velocity.y -= velocity.y * m_reduction / 100 * elapsedTime;
    particle.setVelocity(velocity);
}

void AttractionAffector::updateParticle(Particle& particle, float elapsedTime)
{
    if (m_active)
        attract(particle, elapsedTime);
}

void AttractionAffector::updateParticles(std::span<Particle> particles, float elapsedTime)
{
    if (!m_active)
        return;
    for (Particle& particle : particles) {
        if (!particle.hasFinished())
            attract(particle, elapsedTime);
    }
}
