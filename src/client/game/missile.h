#pragma once

#include <cstdint>

#include <client/base/direction.h>
#include <framework/core/point.h>
#include <framework/core/timer.h>

#include "declarations.h"
#include "thing.h"

// A projectile flying from one map position to another; it removes itself
// from the map when its flight is over.
class Missile : public Thing
{
public:
    void draw(const Point& dest, bool drawThings = true, LightView* lightView = nullptr) override;
    // An id that names none of the loaded missile types becomes 0.
    void setId(uint32_t id) override;
    bool isMissile() const override { return true; }
    ThingType* getThingType() const override;

    // Chooses the sprite of the direction from a 3 × 3 grid.
    void setDirection(Bsq::Direction direction);
    // Fixes direction, flight time and pixel delta, and schedules the removal.
    void setPath(const Position& from, const Position& to);

    // Who shot it: as an effect's source, 0 taking the missile opacity.
    void setSource(uint8_t source) { m_source = source; }
    uint8_t getSource() const { return m_source; }
    Bsq::Direction getDirection() const { return m_direction; }
    float getDuration() const { return m_duration; }
    // In pixels once the path is set.
    const Point& getDelta() const { return m_delta; }
    uint8_t getDistance() const { return m_distance; }

    // How far along the path the sprite is drawn now, in the current pool's pixels.
    Point getDrawOffset() const;
    // The opacity the map draws it with, by its source.
    float getSourceAlpha() const;

private:
    void scheduleRemoval(int32_t delay, bool atNextPoll);

    Timer m_flightTimer;
    Point m_delta;
    float m_duration{ 0.0f };
    Bsq::Direction m_direction{ Bsq::InvalidDirection };
    uint8_t m_distance{ 0 };
    uint8_t m_source{ 0 };
};
