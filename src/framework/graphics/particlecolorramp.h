#pragma once

#include <memory>
#include <vector>

#include <framework/core/color.h>

class ParticleColorRamp;
using ParticleColorRampPtr = std::shared_ptr<const ParticleColorRamp>;

// The colours a particle fades through and the fractions of its life they
// belong to. One ramp per particle type, shared by all its particles, which
// only walk it from the front.
class ParticleColorRamp
{
public:
    ParticleColorRamp(std::vector<Color> colors, std::vector<float> stops) : m_colors(std::move(colors)), m_stops(std::move(stops)) {}

    const std::vector<Color>& getColors() const { return m_colors; }
    const std::vector<float>& getStops() const { return m_stops; }

private:
    std::vector<Color> m_colors;
    std::vector<float> m_stops;
};
