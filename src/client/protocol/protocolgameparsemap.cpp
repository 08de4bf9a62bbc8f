#include "protocolgame.h"

#include <cstdlib>

#include <client/base/gameconfig.h>
#include <client/game/localplayer.h>
#include <client/game/session/game.h>
#include <client/map/map.h>
#include <framework/core/eventdispatcher.h>
#include <framework/stdext/exception.h>
#include <framework/stdext/logger.h>

#include "thingrecord.h"
#include "worldreading.h"

namespace
{
    constexpr uint16_t TileEndMarker = 0xFF00;
    // The stack places a tile description fills; things past them are read and left out.
    constexpr int MaxTileStack = 256;
    // The floor changes count their offsets from this floor, whatever the setup's sea floor.
    constexpr int FloorChangeOffsetBase = 8;

    struct AwareBlock
    {
        int left, top, right, bottom, width, height;
    };

    AwareBlock awareBlock()
    {
        const MapAwareRange& range = g_map.getAwareRange();
        return { range.left, range.top, range.right, range.bottom, range.left + range.right + 1, range.top + range.bottom + 1 };
    }

    // The centre a step or floor change starts from: in the message with feature 31, else the map's.
    // A step moves the map this session read: before its first description there is none to move
    // (a centre left from an earlier session is not this one's), and no position to step from. The
    // step is refused then, before its tiles' bytes would be read as messages of their own.
    Position movedCentre(ProtocolGame& protocol, InputMessage& message)
    {
        if (!protocol.isMapKnown())
            throw stdext::exception("ProtocolGame: a map step before the session's first map");
        const Position centre = world::on(Bsq::GameMapMovePosition) ? protocol.getPosition(message) : g_map.getCentralPosition();
        if (!centre.isValid())
            throw stdext::exception("ProtocolGame: a map step from no position");
        return centre;
    }

    // A floor change: the starting position on its new floor, and the corner of the floors read.
    struct FloorChange
    {
        Position position;
        int z, range, x, y;
        AwareBlock block;
    };

    FloorChange floorChange(ProtocolGame& protocol, InputMessage& message, int dz)
    {
        FloorChange change;
        change.position = movedCentre(protocol, message);
        change.position.z = static_cast<uint8_t>(change.position.z + dz);
        change.z = change.position.z;
        change.range = g_gameConfig.getMapAwareUndergroundFloorRange();
        change.block = awareBlock();
        change.x = change.position.x - change.block.left;
        change.y = change.position.y - change.block.top;
        return change;
    }
}

void ProtocolGame::readMapDescription(InputMessage& message, MapDescription& description, int x, int y, int z, int width, int height)
{
    const int seaFloor = g_gameConfig.getMapSeaFloor();
    const int range = g_gameConfig.getMapAwareUndergroundFloorRange();
    int first = seaFloor;
    int last = 0;
    int step = -1;
    if (z > seaFloor) {
        first = z - range;
        last = std::min<int>(z + range, g_gameConfig.getMapMaxZ());
        step = 1;
    }
    // Every tile of the floors, and about one thing to a tile's end marker: no regrowing on the way.
    description.tiles.reserve(description.tiles.size() + static_cast<size_t>((std::abs(last - first) + 1) * width * height));
    description.things.reserve(description.things.size() + message.getUnreadSize() / 4);
    int skip = 0;
    for (int nz = first; step > 0 ? nz <= last : nz >= last; nz += step)
        skip = readFloorDescription(message, description, x, y, nz, width, height, z - nz, skip);
}

int ProtocolGame::readFloorDescription(InputMessage& message, MapDescription& description, int x, int y, int z, int width, int height, int offset,
                                       int skip)
{
    for (int nx = 0; nx < width; ++nx) {
        for (int ny = 0; ny < height; ++ny) {
            const Position position(x + nx + offset, y + ny + offset, static_cast<uint8_t>(z));
            if (skip > 0) {
                DescribedTile& cleaned = description.tiles.emplace_back();
                cleaned.position = position;
                cleaned.cleanedOnly = true;
                --skip;
            } else {
                skip = readTileDescription(message, description, position);
            }
        }
    }
    return skip;
}

int ProtocolGame::readTileDescription(InputMessage& message, MapDescription& description, const Position& position)
{
    bool leadingWordRead = !world::on(Bsq::GameTileLeadingWord);
    const int maxThings = g_gameConfig.getTileMaxThings();
    DescribedTile tile;
    tile.position = position;
    tile.firstThing = static_cast<uint32_t>(description.things.size());
    // Read on to the end marker, whatever the count: stopping early would
    // take the rest of the tile for the next tiles. Every read takes bytes,
    // so the message's end ends a tile that has no marker.
    for (int stackPos = 0;; ++stackPos) {
        if (message.peekU16() >= TileEndMarker) {
            description.tiles.push_back(tile);
            return message.getU16() & 0xFF;
        }
        if (!leadingWordRead) {
            leadingWordRead = true;
            message.getU16();
            continue;
        }
        if (stackPos > maxThings && tile.pastLimit++ == 0)
            tile.firstPastLimit = stackPos;
        description.things.push_back(readThing(message));
        ++tile.thingCount;
    }
}

void ProtocolGame::applyDescription(MapDescription& description)
{
    const bool leadingWord = world::on(Bsq::GameTileLeadingWord);
    for (const DescribedTile& described : description.tiles) {
        g_map.cleanTile(described.position);
        if (described.cleanedOnly)
            continue;
        Tile* tile = nullptr;
        // The leading word, when the tile has one, took the first stack place.
        int stackPos = leadingWord ? 1 : 0;
        for (uint32_t i = 0; i < described.thingCount; ++i, ++stackPos) {
            ThingPtr thing = applyThing(std::move(description.things[described.firstThing + i]));
            // Past what a stack holds the thing is read and left out.
            if (stackPos >= MaxTileStack)
                continue;
            if (thing && thing->isLocalPlayer())
                std::static_pointer_cast<LocalPlayer>(thing)->clearPreWalks();
            // By position unless nothing could change the map since the last thing.
            g_map.addDescribedThing(std::move(thing), described.position, static_cast<int16_t>(stackPos), tile);
        }
        if (described.pastLimit > 0)
            m_refusals.refuse("ProtocolGame::setTileDescription: too many things, pos={}, stackpos={}, {} past the limit", described.position.toString(),
                              described.firstPastLimit, described.pastLimit);
    }
}

Position ProtocolGame::placePlayer(const Position& position)
{
    const LocalPlayerPtr player = localPlayer();
    const Position oldPosition = player ? player->getLastPreWalk() : Position();
    if (!m_mapKnown && player)
        player->setPosition(position);
    g_map.setCentralPosition(position);
    return oldPosition;
}

void ProtocolGame::announceMap(const Position& position, const Position& oldPosition)
{
    if (!m_mapKnown) {
        g_dispatcher.addEvent([] { Game::raise("onMapKnown"); });
        m_mapKnown = true;
    }
    g_dispatcher.addEvent([] { Game::raise("onMapDescription"); });
    Game::raise("onTeleport", localPlayer(), position, oldPosition);
}

void ProtocolGame::parseMapChangeAwareRange(InputMessage& message)
{
    const uint8_t width = message.getU8();
    const uint8_t height = message.getU8();
    MapAwareRange range;
    range.left = static_cast<uint8_t>(width / 2 - (width % 2 == 0 ? 1 : 0));
    range.right = static_cast<uint8_t>(width / 2);
    range.top = static_cast<uint8_t>(height / 2 - (height % 2 == 0 ? 1 : 0));
    range.bottom = static_cast<uint8_t>(height / 2);
    g_map.setAwareRange(range);
    Game::raise("onMapChangeAwareRange", width, height);
}

void ProtocolGame::parseMapDescription(InputMessage& message)
{
    const Position position = getPosition(message);
    const AwareBlock block = awareBlock();
    MapDescription description;
    readMapDescription(message, description, position.x - block.left, position.y - block.top, position.z, block.width, block.height);
    const Position oldPosition = placePlayer(position);
    applyDescription(description);
    g_game.recordMapLoadTime();
    announceMap(position, oldPosition);
}

void ProtocolGame::parseFloorDescription(InputMessage& message)
{
    const Position position = getPosition(message);
    const uint8_t floor = message.getU8();
    const AwareBlock block = awareBlock();
    MapDescription description;
    readFloorDescription(message, description, position.x - block.left, position.y - block.top, floor, block.width, block.height, position.z - floor, 0);
    if (floor == position.z)
        announceMap(position, placePlayer(position));
    applyDescription(description);
    g_game.recordMapLoadTime();
}

void ProtocolGame::parseMapMove(InputMessage& message, int dx, int dy)
{
    const Position centre = movedCentre(*this, message);
    const AwareBlock block = awareBlock();
    int x = centre.x - block.left;
    int y = centre.y - block.top;
    int width = block.width;
    int height = block.height;
    if (dy != 0) {
        y = dy < 0 ? centre.y - block.top - 1 : centre.y + block.bottom + 1;
        height = 1;
    } else {
        x = dx < 0 ? centre.x - block.left - 1 : centre.x + block.right + 1;
        width = 1;
    }
    MapDescription description;
    readMapDescription(message, description, x, y, centre.z, width, height);
    applyDescription(description);
    g_map.setCentralPosition(Position(centre.x + dx, centre.y + dy, centre.z));
}

void ProtocolGame::parseUpdateTile(InputMessage& message)
{
    const Position position = getPosition(message);
    MapDescription description;
    readTileDescription(message, description, position);
    applyDescription(description);
}

void ProtocolGame::parseTileAddThing(InputMessage& message)
{
    const Position position = getPosition(message);
    const int16_t stackPos = world::on(Bsq::GameTileAddStackPos) ? message.getU8() : -1;
    const ThingPtr thing = getThing(message);
    g_map.addThing(thing, position, stackPos);
}

void ProtocolGame::parseTileTransformThing(InputMessage& message)
{
    const ThingPtr thing = getMappedThing(message);
    const ThingPtr newThing = getThing(message);
    if (!thing) {
        g_logger.traceError("ProtocolGame::parseTileTransformThing: no thing");
        return;
    }
    const Position position = thing->getPosition();
    const int stackPos = thing->getStackPos();
    if (!g_map.removeThing(thing)) {
        g_logger.traceError("ProtocolGame::parseTileTransformThing: unable to remove thing");
        return;
    }
    g_map.addThing(newThing, position, static_cast<int16_t>(stackPos));
}

void ProtocolGame::parseTileRemoveThing(InputMessage& message)
{
    const ThingPtr thing = getMappedThing(message);
    if (!thing) {
        g_logger.traceError("ProtocolGame::parseTileRemoveThing: no thing");
        return;
    }
    if (!g_map.removeThing(thing))
        g_logger.traceError("ProtocolGame::parseTileRemoveThing: unable to remove thing");
}

void ProtocolGame::parseCreatureMove(InputMessage& message)
{
    const ThingPtr thing = getMappedThing(message);
    const Position newPosition = getPosition(message);
    if (!thing || !thing->isCreature()) {
        g_logger.traceError("ProtocolGame::parseCreatureMove: no creature found to move");
        return;
    }
    if (!g_map.removeThing(thing)) {
        g_logger.traceError("ProtocolGame::parseCreatureMove: unable to remove creature");
        return;
    }
    const auto creature = std::static_pointer_cast<Creature>(thing);
    creature->allowAppearWalk();
    g_map.addThing(creature, newPosition, -1);
}

void ProtocolGame::parseFloorChangeUp(InputMessage& message)
{
    const FloorChange change = floorChange(*this, message, -1);
    const int seaFloor = g_gameConfig.getMapSeaFloor();
    const AwareBlock& block = change.block;
    MapDescription description;
    if (change.z == seaFloor) {
        int skip = 0;
        for (int nz = seaFloor - change.range; nz >= 0; --nz)
            skip = readFloorDescription(message, description, change.x, change.y, nz, block.width, block.height, FloorChangeOffsetBase - nz, skip);
    } else if (change.z > seaFloor) {
        readFloorDescription(message, description, change.x, change.y, change.z - change.range, block.width, block.height, 3, 0);
    }
    applyDescription(description);
    finishFloorChange(change.position, 1);
}

void ProtocolGame::parseFloorChangeDown(InputMessage& message)
{
    const FloorChange change = floorChange(*this, message, 1);
    const int undergroundFloor = g_gameConfig.getMapUndergroundFloorRange();
    const AwareBlock& block = change.block;
    MapDescription description;
    if (change.z == undergroundFloor) {
        int skip = 0;
        for (int nz = change.z, offset = -1; nz <= change.z + change.range; ++nz, --offset)
            skip = readFloorDescription(message, description, change.x, change.y, nz, block.width, block.height, offset, skip);
    } else if (change.z > undergroundFloor && change.z < g_gameConfig.getMapMaxZ() - 1) {
        readFloorDescription(message, description, change.x, change.y, change.z + change.range, block.width, block.height, -3, 0);
    }
    applyDescription(description);
    finishFloorChange(change.position, -1);
}

void ProtocolGame::finishFloorChange(const Position& position, int shift)
{
    const Position centre(position.x + shift, position.y + shift, position.z);
    g_map.setCentralPosition(centre);
    Game::raise("onTeleport", localPlayer(), centre, position);
}
