#pragma once

#include <vector>

#include <framework/graphics/cachedtext.h>

#include "creature.h"

// The icons a creature shows beside its bar: the list the server sent, the
// pictures scripts gave them and the text of their counts. A creature makes
// it on first use: most never show one.
struct CreatureIcons
{
    std::vector<Creature::IconTexture> textures;
    std::vector<Creature::Icon> list;
    CachedText countText;
};
