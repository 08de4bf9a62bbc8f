#include "protocolgame.h"

bool ProtocolGame::parsePlayerMessage(uint8_t opcode, InputMessage& message)
{
    switch (opcode) {
        default: return parseSocialMessage(opcode, message);
    }
}
