#include "protocolgame.h"

#include <client/game/game.h>

#include "worldreading.h"

bool ProtocolGame::parseWorldMessage(uint8_t opcode, InputMessage& message)
{
    const uint16_t clientVersion = g_game.getClientVersion();
    switch (opcode) {
        case 51: parseMapChangeAwareRange(message); return true;
        case 52: parseAttachedEffect(message); return true;
        case 53: parseDetachEffect(message); return true;
        case 54: parseCreatureShader(message); return true;
        case 55: parseMapShader(message); return true;
        case 56: parseCreatureTyping(message); return true;
        case 60: parseAttachPaperdoll(message); return true;
        case 61: parseDetachPaperdoll(message); return true;
        case 75: parseFloorDescription(message); return true;
        case 100: parseMapDescription(message); return true;
        case 101: parseMapMove(message, 0, -1); return true;
        case 102: parseMapMove(message, 1, 0); return true;
        case 103: parseMapMove(message, 0, 1); return true;
        case 104: parseMapMove(message, -1, 0); return true;
        case 105: parseUpdateTile(message); return true;
        case 106: parseTileAddThing(message); return true;
        case 107: parseTileTransformThing(message); return true;
        case 108: parseTileRemoveThing(message); return true;
        case 109: parseCreatureMove(message); return true;
        case 130: parseWorldLight(message); return true;
        case 131: parseMagicEffect(message); return true;
        case 132:
            if (clientVersion >= 1320)
                parseRemoveMagicEffect(message);
            else
                parseAnimatedText(message);
            return true;
        case 133:
            if (world::on(Bsq::GameIgnoredTypedValue))
                parseIgnoredTypedValue(message);
            else
                parseDistanceMissile(message);
            return true;
        case 134:
            if (clientVersion >= 1281)
                return parsePlayerMessage(opcode, message); // the forge's, further down the chain
            parseCreatureMark(message);
            return true;
        case 135:
            if (clientVersion >= 1281)
                return parsePlayerMessage(opcode, message); // the forge's, further down the chain
            parseTrappers(message);
            return true;
        case 139: parseCreatureData(message); return true;
        case 140: parseCreatureHealth(message); return true;
        case 141: parseCreatureLight(message); return true;
        case 142: parseCreatureOutfit(message); return true;
        case 143: parseCreatureSpeed(message); return true;
        case 144: parseCreatureSkulls(message); return true;
        case 145: parseCreatureShields(message); return true;
        case 146: parseCreatureUnpass(message); return true;
        case 147: parseCreaturesMark(message); return true;
        case 149: parseCreatureType(message); return true;
        case 190: parseFloorChangeUp(message); return true;
        case 191: parseFloorChangeDown(message); return true;
        default: return parsePlayerMessage(opcode, message);
    }
}
