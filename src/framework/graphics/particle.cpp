#include "particle.h"

#include "drawpoolmanager.h"
#include "particlemath.h"

#include <algorithm>
#include <cmath>


Particle::Particle(const Point& position, const Size& startSize, const Size& finalSize, const PointF& velocity, const PointF& acceleration,
                   float duration, float ignorePhysicsAfter, const std::vector<Color>& colors, const std::vector<float>& colorsStops,
                   int compositionMode, TexturePtr texture, AnimatedTexturePtr animatedTexture)
    : m_colors(colors), m_colorsStops(colorsStops), m_texture(std::move(texture)), m_animatedTexture(std::move(animatedTexture)),
      m_position(static_cast<float>(position.x), static_cast<float>(position.y)), m_velocity(velocity), m_acceleration(acceleration),
      m_startSize(startSize), m_finalSize(finalSize), m_duration(duration), m_ignorePhysicsAfter(ignorePhysicsAfter),
      m_compositionMode(compositionMode)
{
}

void Particle::update(float dt)
{
    if (m_duration >= 0 && m_elapsedTime >= m_duration) {
        m_finished = true;
        return;
    }
    // The animated texture's frame is advanced by the texture manager's poll on
    // the main thread; the particle only reads the current frame when drawn.
    updateColor();
    updateSize();
    updatePosition(dt);
    m_elapsedTime += dt;
}

void Particle::updateColor()
{
    const float t = m_elapsedTime / m_duration;
    if (m_colorsStops.size() >= 2 && m_colors.size() >= 2 && t < m_colorsStops[1]) {
        const float u = (t - m_colorsStops[0]) / (m_colorsStops[1] - m_colorsStops[0]);
        const Color& a = m_colors[0];
        const Color& b = m_colors[1];
        m_color = Color(a.r() * (1 - u) + b.r() * u, a.g() * (1 - u) + b.g() * u, a.b() * (1 - u) + b.b() * u, a.a() * (1 - u) + b.a() * u);
    } else if (m_colors.size() >= 2 && m_colorsStops.size() >= 2) {
        m_colors.erase(m_colors.begin());
        m_colorsStops.erase(m_colorsStops.begin());
    } else if (!m_colors.empty() && m_color.rgba() != m_colors[0].rgba()) {
        m_color = m_colors[0];
    }
}

void Particle::updateSize()
{
    const auto component = [&](int start, int final) {
        const int rate = particlemath::truncate(static_cast<float>(final - start) / m_duration);
        return static_cast<int>(std::clamp<int64_t>(int64_t(start) + particlemath::truncate(static_cast<float>(rate) * m_elapsedTime), -1000000000, 1000000000));
    };
    // A particle without an end has no rate to grow at.
    if (m_duration <= 0)
        m_size = m_startSize;
    else
        m_size = Size(component(m_startSize.width(), m_finalSize.width()), component(m_startSize.height(), m_finalSize.height()));
    m_rect.resize(m_size);
}

void Particle::updatePosition(float dt)
{
    if (m_ignorePhysicsAfter < 0 || m_ignorePhysicsAfter > m_elapsedTime) {
        m_position.x += m_velocity.x * dt;
        m_position.y -= m_velocity.y * dt;
        m_velocity.x += m_acceleration.x * dt;
        m_velocity.y += m_acceleration.y * dt;
    }
    m_rect.moveTo(particlemath::truncate(m_position.x) - m_size.width() / 2, particlemath::truncate(m_position.y) - m_size.height() / 2);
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
