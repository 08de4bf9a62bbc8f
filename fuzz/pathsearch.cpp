// Path searches over a fuzzed map: the input lays out the tiles of the aware
// area around (1000, 1000, 7) (grounds of speed 150, 0 and 65535, walls,
// non-pathable things, stairs, elevation), minimap records beyond it, and
// then asks findPath and findEveryPath with positions, limits, flags and
// options of its own. A search ends with a result of its kinds; a path found
// leads from the start to the goal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include <client/base/gameconfig.h>
#include <client/base/gamefeatures.h>
#include <client/game/item.h>
#include <client/map/map.h>
#include <client/map/minimap.h>
#include <client/things/thingtypemanager.h>
#include <framework/core/eventdispatcher.h>
#include <framework/core/filestream.h>
#include <framework/stdext/logger.h>

#include "fuzzinput.h"

namespace
{
    constexpr uint16_t FirstItem = 100;
    constexpr uint16_t LastItem = 107;
    const Position Center(1000, 1000, 7);

    void putU16(std::string& out, uint16_t value)
    {
        out += static_cast<char>(value & 0xFF);
        out += static_cast<char>(value >> 8);
    }

    // Version 960: grounds of speed 150, 0 and 65535, then a wall, a
    // non-pathable thing, stairs, a projectile blocker and a table of elevation 8.
    std::string thingData()
    {
        std::string dat;
        const auto record = [&](std::initializer_list<uint8_t> attributes) {
            for (const uint8_t attribute : attributes)
                dat += static_cast<char>(attribute);
            dat += '\xFF';
            dat += std::string("\x01\x01\x01\x01\x01\x01\x01", 7);
            putU16(dat, 1);
        };
        putU16(dat, 0x1234);
        putU16(dat, 0);
        putU16(dat, LastItem);
        putU16(dat, 1);
        putU16(dat, 1);
        putU16(dat, 1);
        record({ ThingAttrGround, 150, 0 });
        record({ ThingAttrGround, 0, 0 });
        record({ ThingAttrGround, 0xFF, 0xFF });
        record({ ThingAttrNotWalkable, ThingAttrBlockProjectile });
        record({ ThingAttrNotPathable });
        record({ ThingAttrFloorChange });
        record({ ThingAttrBlockProjectile });
        record({ ThingAttrElevation, 8, 0 });
        for (int i = 0; i < 3; ++i)
            record({});
        return dat;
    }

    int offset(FuzzInput& input) { return static_cast<int8_t>(input.byte()); }

    Position position(FuzzInput& input)
    {
        // Mostly near the centre; at times the map's edges or another floor.
        switch (input.byte() % 8) {
            case 0: return { 0, 0, 7 };
            case 1: return { 65535, 65535, 7 };
            case 2: return { Center.x + offset(input), Center.y + offset(input), static_cast<uint8_t>(input.byte() % 16) };
            default: return { Center.x + offset(input) / 8, Center.y + offset(input) / 8, 7 };
        }
    }

    constexpr const char* OptionNames[] = { "ignoreLastCreature", "ignoreCreatures", "ignoreNonPathable", "ignoreNonWalkable", "ignoreStairs",
                                            "ignoreCost", "allowUnseen", "allowOnlyVisibleTiles", "marginMin", "marginMax", "destination",
                                            "maxDistanceFrom" };
    constexpr const char* OptionValues[] = { "1", "0", "false", "", "1000,1000,7", "1003,998,7,5", "-1,-1,-1", "65535,65535,255,2147483647",
                                             "1000,1000,7,-5", "x" };
    constexpr int Distances[] = { 0, 1, 5, 20, 50, -1, 255 };
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_logger.setLevel(Fw::LogFatal);
    g_gameFeatures.storeClientVersion(960);
    g_things.init();
    FileStream stream("path.dat", thingData());
    g_things.readDat(stream);
    g_dispatcher.init();
    g_drawDispatcher.init();
    g_map.init();
    g_minimap.init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    g_map.setCentralPosition(Center);

    // The aware area, one byte a tile: nothing, a ground, or a ground and a thing.
    for (int dy = -7; dy <= 7 && !input.empty(); ++dy) {
        for (int dx = -9; dx <= 9 && !input.empty(); ++dx) {
            const uint8_t tile = input.byte();
            if (tile % 4 == 0)
                continue;
            const Position at(Center.x + dx, Center.y + dy, 7);
            g_map.addThing(Item::create(FirstItem + tile / 4 % 3), at, -1);
            if (tile & 0x80)
                g_map.addThing(Item::create(FirstItem + 3 + tile / 16 % 5), at, -1);
        }
    }
    // Records beyond the aware area, speed 0 and unseen ones included.
    for (int records = input.byte() % 32; records > 0; --records) {
        const Position at(Center.x + offset(input), Center.y + offset(input), 7);
        g_minimap.updateTile(at, MinimapTile{ input.byte(), input.byte(), input.byte() });
    }

    const Position start = position(input);
    const Position goal = position(input);
    const int complexity = (input.byte() << 8 | input.byte()) - 100;
    const int flags = input.byte();
    const auto [path, result] = g_map.findPath(start, goal, complexity, flags);
    if (result > Bsq::PathFindResultNoWay)
        std::abort();
    if (result == Bsq::PathFindResultOk) {
        Position at = start;
        for (const Bsq::Direction direction : path)
            at = at.translatedToDirection(direction);
        if (at != goal)
            std::abort();
    }

    std::map<std::string, std::string> options;
    for (int count = input.byte() % 4; count > 0; --count)
        options[OptionNames[input.byte() % std::size(OptionNames)]] = OptionValues[input.byte() % std::size(OptionValues)];
    g_map.findEveryPath(position(input), Distances[input.byte() % std::size(Distances)], options);

    g_map.clean();
    g_minimap.clean();
    return 0;
}
