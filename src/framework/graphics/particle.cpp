#include "particle.h"

#include "drawpoolmanager.h"
#include "particlemath.h"

Particle::Particle(const Point& position, const Size& startSize, const Size& finalSize, const PointF& velocity, const PointF& acceleration,
                   float duration, float ignorePhysicsAfter, const std::vector<Color>& colors, const std::vector<float>& colorsStops,
                   int compositionMode, TexturePtr texture, AnimatedTexturePtr animatedTexture)
    : Particle(position, startSize, finalSize, velocity, acceleration, duration, ignorePhysicsAfter,
               std::make_shared<const ParticleColorRamp>(colors, colorsStops), compositionMode, std::move(texture), std::move(animatedTexture))
{
}

Particle::Particle(const Point& position, const Size& startSize, const Size& finalSize, const PointF& velocity, const PointF& acceleration,
                   float duration, float ignorePhysicsAfter, ParticleColorRampPtr ramp, int compositionMode, TexturePtr texture,
                   AnimatedTexturePtr animatedTexture)
    : m_position(static_cast<float>(position.x), static_cast<float>(position.y)), m_velocity(velocity), m_acceleration(acceleration),
      m_startSize(startSize), m_duration(duration), m_ignorePhysicsAfter(ignorePhysicsAfter), m_colors(ramp->getColors().data()),
      m_stops(ramp->getStops().data()), m_colorsLeft(static_cast<uint32_t>(ramp->getColors().size())),
      m_stopsLeft(static_cast<uint32_t>(ramp->getStops().size())), m_compositionMode(compositionMode), m_ramp(std::move(ramp)),
      m_texture(std::move(texture)), m_animatedTexture(std::move(animatedTexture))
{
    if (m_duration > 0) {
        const auto rate = [&](int start, int final) { return particlemath::truncate(static_cast<float>(final - start) / m_duration); };
        m_sizeRate = Size(rate(startSize.width(), finalSize.width()), rate(startSize.height(), finalSize.height()));
    }
}

void Particle::render() const
{
    if (!m_texture) {
        g_atlas.addFilledRect(m_rect, m_color);
        return;
    }
    const TexturePtr texture = m_animatedTexture ? m_animatedTexture->getCurrentFrame() : m_texture;
    if (!texture)
        return;
    g_atlas.setCompositionMode(static_cast<uint32_t>(m_compositionMode), true);
    g_atlas.addTexturedRect(m_rect, texture, Rect(0, 0, texture->getWidth(), texture->getHeight()), m_color);
}
