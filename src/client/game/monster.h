#pragma once

#include "creature.h"

class Monster : public Creature
{
public:
    ~Monster() override = default;

    bool isMonster() const override { return true; }
};
