#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <client/base/direction.h>
#include <client/base/light.h>
#include <client/base/outfit.h>
#include <client/game/creature.h>
#include <client/game/declarations.h>
#include <client/base/position.h>

// Things as the world's messages carry them, read whole before the map sees
// any of them: a message that ends early or holds a bad field throws while
// reading and leaves the map, its creatures and the scripts untouched.

// A creature record (marker 97 unknown, 98 known, 99 a turn). The creature it
// names is looked up, made or dropped only when the record is applied.
struct CreatureRecord
{
    uint16_t marker = 0;
    uint32_t id = 0;
    uint32_t removeId = 0;           // the unknown record's creature to drop
    uint8_t kind = 0;                // of an unknown record
    uint32_t headerMasterId = 0;     // the unknown record's summon master
    std::string name;                // of an unknown record, formatted
    std::optional<Bsq::Direction> direction;
    std::optional<bool> unpassable;
    uint8_t healthPercent = 0;
    Outfit outfit;
    Light light;
    uint16_t speed = 0;
    std::optional<std::vector<Creature::Icon>> icons;
    uint8_t skull = 0;
    uint8_t shield = 0;
    uint8_t emblem = 0;
    uint8_t creatureType = 0;
    uint32_t masterId = 0;
    std::optional<uint8_t> vocation;
    uint8_t icon = 0;
    uint8_t mark = 0;
    std::vector<PaperdollPtr> paperdolls;
    std::string shader;
    std::vector<uint16_t> attachedEffects;
};

// A thing read from the wire: an item (made, on no tile yet) or a creature's record.
struct ThingRecord
{
    ItemPtr item;
    std::unique_ptr<CreatureRecord> creature;
};

// A tile of a map or floor description as read: its things lie in the
// description's list from `firstThing` on; a tile a skip count spans is only cleaned.
struct DescribedTile
{
    Position position;
    uint32_t firstThing = 0;
    uint32_t thingCount = 0;
    bool cleanedOnly = false;
    int firstPastLimit = -1; // the first stack place past the configured limit
    int pastLimit = 0;       // the things past it
};

// The tiles of one message, in the order they were read, and their things.
struct MapDescription
{
    std::vector<DescribedTile> tiles;
    std::vector<ThingRecord> things;
};
