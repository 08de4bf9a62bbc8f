#pragma once

#include <cstdint>

#include <framework/core/point.h>
#include <framework/core/timer.h>

#include "declarations.h"
#include "thing.h"

// A magic effect on a tile: an effect-type animation that plays once, from
// the moment the map adds it, and then removes itself from the map.
class Effect : public Thing
{
public:
    // This effect's frames last four times as long as the others'.
    static constexpr uint16_t SlowEffectId = 33;

    void draw(const Point& dest, bool drawThings = true, LightView* lightView = nullptr) override;
    // Keeps the id unless it names one of the loaded effect types.
    void setId(uint32_t id) override;
    void setPosition(const Position& position) override;
    bool isEffect() const override { return true; }
    // Starts the clock and, unless permanent, schedules the removal from the map.
    void onAppear() override;
    ThingType* getThingType() const override;

    // Asked by the tile before this effect joins an older one on it: true
    // when this one is to wait, its start delay then set.
    bool waitFor(const EffectPtr& older);

    void setPermanent(bool permanent) { m_permanent = permanent; }
    bool isPermanent() const { return m_permanent; }
    // Who caused it: 0 none, 1 own spell, 2 another player's, 3 a creature's, 4 a boss area creature.
    void setSource(uint8_t source) { m_source = source; }
    uint8_t getSource() const { return m_source; }
    uint32_t getDuration() const { return m_duration; }
    uint32_t getStartDelay() const { return m_startDelay; }
    const Timer& getAnimationTimer() const { return m_animationTimer; }

    // The phase drawn now; -1 when the type's timing leaves nothing to draw.
    int getAnimationPhase();
    // The patterns drawn now: by the offset from the map's central position.
    Point getDrawPatterns() const;
    // The opacity the map draws it with, by its source.
    float getSourceAlpha() const;

private:
    // The setup's milliseconds a frame.
    uint32_t ticksPerFrame() const;

    Timer m_animationTimer;
    // Wider than a frame count times the ticks can reach, so a long effect does not wrap short.
    uint32_t m_duration{ 0 };
    uint32_t m_startDelay{ 0 };
    uint8_t m_source{ 0 };
    bool m_permanent{ false };
};
