#pragma once

#include "creature.h"

// A non-player character: the game's shopkeepers and quest givers.
class Npc : public Creature
{
public:
    ~Npc() override = default;

    bool isNpc() const override { return true; }
};
