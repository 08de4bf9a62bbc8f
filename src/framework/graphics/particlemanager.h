#pragma once

#include <cstddef>

// Running particle effects: updated by the logic loop, removed at exit.
class ParticleManager
{
public:
    void poll() {}
    void terminate() { m_effects = 0; }
    size_t getEffectCount() const { return m_effects; }

private:
    size_t m_effects{ 0 };
};

extern ParticleManager g_particles;
