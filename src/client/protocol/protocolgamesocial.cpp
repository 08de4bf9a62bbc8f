#include "protocolgame.h"

bool ProtocolGame::parseSocialMessage(uint8_t opcode, InputMessage& message)
{
    (void)message;
    switch (opcode) {
        default: return false;
    }
}
