#pragma once

#include <cstdint>

#include "creature.h"

// A creature that a person plays.
class Player : public Creature
{
public:
    ~Player() override = default;

    bool isPlayer() const override { return true; }

    // Raises "onVocationChange" (vocation, old vocation) on a change.
    void setVocation(uint8_t vocation);
    uint8_t getVocation() const { return m_vocation; }

private:
    uint8_t m_vocation{ 0 };
};
