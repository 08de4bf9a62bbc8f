#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include <framework/core/color.h>
#include <framework/core/point.h>
#include <framework/core/rect.h>
#include <framework/core/size.h>

#include "animatedtexture.h"
#include "particlecolorramp.h"
#include "particlemath.h"

class Particle;
using ParticlePtr = std::shared_ptr<Particle>;

// One live particle: a small rectangle that moves, resizes and fades through
// its colour ramp over its life. Velocities point up, positions down.
// A plain record: a system keeps its particles by value in one array.
class Particle
{
public:
    // Copies the colours and stops into a ramp of its own.
    Particle(const Point& position, const Size& startSize, const Size& finalSize, const PointF& velocity, const PointF& acceleration,
             float duration, float ignorePhysicsAfter, const std::vector<Color>& colors, const std::vector<float>& colorsStops,
             int compositionMode, TexturePtr texture, AnimatedTexturePtr animatedTexture);
    // Shares its type's ramp.
    Particle(const Point& position, const Size& startSize, const Size& finalSize, const PointF& velocity, const PointF& acceleration,
             float duration, float ignorePhysicsAfter, ParticleColorRampPtr ramp, int compositionMode, TexturePtr texture,
             AnimatedTexturePtr animatedTexture);

    // One simulation step of dt seconds. Inline: a system steps thousands of
    // particles a frame, and the call would cost as much as the arithmetic.
    void update(float dt)
    {
        if (m_duration >= 0 && m_elapsedTime >= m_duration) {
            m_finished = true;
            return;
        }
        // An animated texture is shared by every particle of its type and
        // advanced by the texture manager's poll alone; particles read its frame.
        updateColor();
        updateSize();
        updatePosition(dt);
        m_elapsedTime += dt;
    }
    // Records the particle into the calling thread's current draw pool.
    void render() const;

    bool hasFinished() const { return m_finished; }
    const PointF& getPosition() const { return m_position; }
    const PointF& getVelocity() const { return m_velocity; }
    void setVelocity(const PointF& velocity) { m_velocity = velocity; }
    const Rect& getRect() const { return m_rect; }
    const Color& getColor() const { return m_color; }
    const Size& getSize() const { return m_size; }
    float getElapsedTime() const { return m_elapsedTime; }
    int getCompositionMode() const { return m_compositionMode; }
    const TexturePtr& getTexture() const { return m_texture; }

private:
    void updateColor()
    {
        // The ramp is consumed from the front: a pair of stops at a time.
        if (m_stopsLeft >= 2 && m_colorsLeft >= 2) {
            const float t = m_elapsedTime / m_duration;
            if (t < m_stops[1]) {
                const float u = (t - m_stops[0]) / (m_stops[1] - m_stops[0]);
                const Color& a = m_colors[0];
                const Color& b = m_colors[1];
                m_color = Color(a.r() * (1 - u) + b.r() * u, a.g() * (1 - u) + b.g() * u, a.b() * (1 - u) + b.b() * u, a.a() * (1 - u) + b.a() * u);
            } else {
                ++m_colors;
                ++m_stops;
                --m_colorsLeft;
                --m_stopsLeft;
            }
        } else if (m_colorsLeft != 0 && m_color.rgba() != m_colors[0].rgba()) {
            m_color = m_colors[0];
        }
    }

    void updateSize()
    {
        // A particle without an end has no rate to grow at.
        if (m_duration > 0)
            m_size = Size(sizeAt(m_startSize.width(), m_sizeRate.width()), sizeAt(m_startSize.height(), m_sizeRate.height()));
        else
            m_size = m_startSize;
    }

    int sizeAt(int start, int rate) const
    {
        return static_cast<int>(std::clamp<int64_t>(int64_t(start) + particlemath::truncate(static_cast<float>(rate) * m_elapsedTime), -1000000000, 1000000000));
    }

    void updatePosition(float dt)
    {
        if (m_ignorePhysicsAfter < 0 || m_ignorePhysicsAfter > m_elapsedTime) {
            m_position.x += m_velocity.x * dt;
            m_position.y -= m_velocity.y * dt;
            m_velocity.x += m_acceleration.x * dt;
            m_velocity.y += m_acceleration.y * dt;
        }
        // The top-left corner follows the position; the size is this step's.
        m_rect = Rect(particlemath::truncate(m_position.x) - m_size.width() / 2, particlemath::truncate(m_position.y) - m_size.height() / 2,
                      m_size.width(), m_size.height());
    }

    // What every step reads and writes comes first.
    PointF m_position;
    PointF m_velocity;
    PointF m_acceleration;
    Rect m_rect;
    Color m_color{ 1.0f, 1.0f, 1.0f, 1.0f };
    Size m_size{ -1, -1 };
    Size m_startSize;
    // Whole pixels a second; fixed by the sizes and the life, so made once.
    Size m_sizeRate;
    float m_duration;
    float m_ignorePhysicsAfter;
    float m_elapsedTime{ 0 };
    // The front of the ramp still ahead of the particle.
    const Color* m_colors;
    const float* m_stops;
    uint32_t m_colorsLeft;
    uint32_t m_stopsLeft;
    int m_compositionMode;
    bool m_finished{ false };
    ParticleColorRampPtr m_ramp;
    TexturePtr m_texture;
    AnimatedTexturePtr m_animatedTexture;
};
