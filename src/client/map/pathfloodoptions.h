#pragma once

#include <map>
#include <string>

#include <client/base/position.h>

// The switches of a flood search, read from the text options scripts pass.
// A switch is on when its key is present with a value other than "0" and
// "false". A position option whose parts are not all integers in range is
// left unset, as is one with the wrong number of parts.
struct PathFloodOptions
{
    bool ignoreLastCreature = false;
    bool ignoreCreatures = false;
    bool ignoreNonPathable = false;
    bool ignoreNonWalkable = false;
    bool ignoreStairs = false;
    bool ignoreCost = false;
    bool allowUnseen = false;
    bool allowOnlyVisibleTiles = false;
    // Reaching the destination narrows the flood instead of ending it.
    bool margin = false;
    Position destination;
    // Positions farther than the distance from this one are closed; 0 turns it off.
    Position distanceFrom;
    int distanceLimit = 0;

    static PathFloodOptions read(const std::map<std::string, std::string>& options);
};
