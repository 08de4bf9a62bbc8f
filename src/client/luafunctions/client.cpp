#include <client/game/game.h>
#include <client/luafunctions/clientbindings.h>
#include <client/protocol/protocolgame.h>

void luafunctions::registerClient()
{
    registerSprites();
    // The protocol owns the message modes; the game rebuilds them when its protocol version changes.
    g_game.setMessageModesBuilder(&ProtocolGame::buildMessageModesMap);
}
