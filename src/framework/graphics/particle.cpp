#include "particle.h"

#include "drawpoolmanager.h"
#include "particlemath.h"

Particle::Particle(const Point& position, const Size& startSize, const Size& finalSize, const PointF& velocity, const PointF& acceleration,
                   float duration, float ignorePhysicsAfter, const std::vector<Color>& colors, const std::vector<float>& colorsStops,
                   int compositionMode, TexturePtr texture, AnimatedTexturePtr animatedTexture)
    : m_colors(colors), m_colorsStops(colorsStops), m_texture(std::move(texture)), m_animatedTexture(std::move(animatedTexture)),
      m_position(static_cast<float>(position.x), static_cast<float>(position.y)), m_velocity(velocity), m_acceleration(acceleration),
      m_startSize(startSize), m_finalSize(finalSize), m_duration(duration), m_ignorePhysicsAfter(ignorePhysicsAfter),
      m_compositionMode(compositionMode)
{
    if (m_duration > 0) {
        const auto rate = [&](int start, int final) { return particlemath::truncate(static_cast<float>(final - start) / m_duration); };
        m_sizeRate = Size(rate(startSize.width(), finalSize.width()), rate(startSize.height(), finalSize.height()));
    }
}

void Particle::advanceColorStop()
{
    m_colors.erase(m_colors.begin());
    m_colorsStops.erase(m_colorsStops.begin());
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
