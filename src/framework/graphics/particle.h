#pragma once

#include <memory>
#include <vector>

#include <framework/core/color.h>
#include <framework/core/point.h>
#include <framework/core/rect.h>
#include <framework/core/size.h>

#include "animatedtexture.h"

class Particle;
using ParticlePtr = std::shared_ptr<Particle>;

// One live particle: a small rectangle that moves, resizes and fades through
// its colour ramp over its life. Velocities point up, positions down.
class Particle
{
public:
    Particle(const Point& position, const Size& startSize, const Size& finalSize, const PointF& velocity, const PointF& acceleration,
             float duration, float ignorePhysicsAfter, const std::vector<Color>& colors, const std::vector<float>& colorsStops,
             int compositionMode, TexturePtr texture, AnimatedTexturePtr animatedTexture);

    // One simulation step of dt seconds.
    void update(float dt);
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
    void updateColor();
    void updateSize();
    void updatePosition(float dt);

    std::vector<Color> m_colors;
    std::vector<float> m_colorsStops;
    TexturePtr m_texture;
    AnimatedTexturePtr m_animatedTexture;
    PointF m_position;
    PointF m_velocity;
    PointF m_acceleration;
    Rect m_rect;
    Color m_color{ 1.0f, 1.0f, 1.0f, 1.0f };
    Size m_size{ -1, -1 };
    Size m_startSize;
    Size m_finalSize;
    float m_duration;
    float m_ignorePhysicsAfter;
    float m_elapsedTime{ 0 };
    int m_compositionMode;
    bool m_finished{ false };
};
