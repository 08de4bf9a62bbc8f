#pragma once

#include <list>
#include <memory>
#include <vector>

#include <framework/qvml/declarations.h>

#include "particle.h"
#include "particleaffector.h"
#include "particleemitter.h"

class ParticleSystem;
using ParticleSystemPtr = std::shared_ptr<ParticleSystem>;

// Emitters, affectors and the particles they make, advanced in fixed steps
// that catch up on the time since the last update.
class ParticleSystem : public std::enable_shared_from_this<ParticleSystem>
{
public:
    static constexpr float StepSeconds = 0.0166f;
    // A stall longer than this many steps is not replayed in full: the effect
    // would otherwise hold the logic thread for the whole stall again.
    static constexpr int MaxCatchUpSteps = 600;
    // Particles beyond this are not added: the emitters' bursts come from files.
    static constexpr size_t MaxParticles = 50000;

    // `now` is the particle clock's time in seconds.
    explicit ParticleSystem(float now);

    // Throws on a bad emitter or affector.
    void load(const QVMLNodePtr& node);
    void update(float now);
    void render() const;
    void addParticle(Particle particle);

    bool hasFinished() const { return m_finished; }
    float getLastUpdateTime() const { return m_lastUpdateTime; }
    const std::vector<Particle>& getParticles() const { return m_particles; }
    const std::list<ParticleEmitterPtr>& getEmitters() const { return m_emitters; }
    const std::list<ParticleAffectorPtr>& getAffectors() const { return m_affectors; }

private:
    void step();

    bool m_finished{ false };
    float m_lastUpdateTime;
    // By value and contiguous: every step walks all of them.
    std::vector<Particle> m_particles;
    std::list<ParticleEmitterPtr> m_emitters;
    std::list<ParticleAffectorPtr> m_affectors;
};
