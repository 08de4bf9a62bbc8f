#include "protocolgame.h"

#include <client/game/game.h>

#include "worldreading.h"

bool ProtocolGame::parseWorldMessage(uint8_t opcode, InputMessage& message)
{
    const uint16_t clientVersion = g_game.getClientVersion();
    switch (opcode) {
        case ServerOpcode::MapChangeAwareRange: parseMapChangeAwareRange(message); return true;
        case ServerOpcode::AttachedEffect: parseAttachedEffect(message); return true;
        case ServerOpcode::DetachEffect: parseDetachEffect(message); return true;
        case ServerOpcode::CreatureShader: parseCreatureShader(message); return true;
        case ServerOpcode::MapShader: parseMapShader(message); return true;
        case ServerOpcode::CreatureTyping: parseCreatureTyping(message); return true;
        case ServerOpcode::AttachPaperdoll: parseAttachPaperdoll(message); return true;
        case ServerOpcode::DetachPaperdoll: parseDetachPaperdoll(message); return true;
        case ServerOpcode::FloorDescription: parseFloorDescription(message); return true;
        case ServerOpcode::MapDescription: parseMapDescription(message); return true;
        case ServerOpcode::MapMoveNorth: parseMapMove(message, 0, -1); return true;
        case ServerOpcode::MapMoveEast: parseMapMove(message, 1, 0); return true;
        case ServerOpcode::MapMoveSouth: parseMapMove(message, 0, 1); return true;
        case ServerOpcode::MapMoveWest: parseMapMove(message, -1, 0); return true;
        case ServerOpcode::UpdateTile: parseUpdateTile(message); return true;
        case ServerOpcode::TileAddThing: parseTileAddThing(message); return true;
        case ServerOpcode::TileTransformThing: parseTileTransformThing(message); return true;
        case ServerOpcode::TileRemoveThing: parseTileRemoveThing(message); return true;
        case ServerOpcode::CreatureMove: parseCreatureMove(message); return true;
        case ServerOpcode::WorldLight: parseWorldLight(message); return true;
        case ServerOpcode::MagicEffect: parseMagicEffect(message); return true;
        case ServerOpcode::RemoveMagicEffect:
            if (clientVersion >= 1320)
                parseRemoveMagicEffect(message);
            else
                parseAnimatedText(message);
            return true;
        case ServerOpcode::IgnoredTypedValue:
            if (world::on(Bsq::GameIgnoredTypedValue))
                parseIgnoredTypedValue(message);
            else
                parseDistanceMissile(message);
            return true;
        case ServerOpcode::CreatureMark:
            if (clientVersion >= 1281)
                return parsePlayerMessage(opcode, message); // the forge's, further down the chain
            parseCreatureMark(message);
            return true;
        case ServerOpcode::Trappers:
            if (clientVersion >= 1281)
                return parsePlayerMessage(opcode, message); // the forge's, further down the chain
            parseTrappers(message);
            return true;
        case ServerOpcode::CreatureData: parseCreatureData(message); return true;
        case ServerOpcode::CreatureHealth: parseCreatureHealth(message); return true;
        case ServerOpcode::CreatureLight: parseCreatureLight(message); return true;
        case ServerOpcode::CreatureOutfit: parseCreatureOutfit(message); return true;
        case ServerOpcode::CreatureSpeed: parseCreatureSpeed(message); return true;
        case ServerOpcode::CreatureSkulls: parseCreatureSkulls(message); return true;
        case ServerOpcode::CreatureShields: parseCreatureShields(message); return true;
        case ServerOpcode::CreatureUnpass: parseCreatureUnpass(message); return true;
        case ServerOpcode::CreaturesMark: parseCreaturesMark(message); return true;
        case ServerOpcode::CreatureType: parseCreatureType(message); return true;
        case ServerOpcode::FloorChangeUp: parseFloorChangeUp(message); return true;
        case ServerOpcode::FloorChangeDown: parseFloorChangeDown(message); return true;
        default: return parsePlayerMessage(opcode, message);
    }
}
