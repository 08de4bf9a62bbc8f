#include <client/game/session/game.h>
#include <client/luafunctions/clientbindings.h>
#include <client/protocol/protocolgame.h>
#include <framework/luafunctions/bindinglisting.h>

// The game client's registration frame, in the order of the scripting
// interface: singleton tables, global functions, then the classes, each base
// before its derived classes. A section joins the frame once its native class
// exists; until then the binding list marks its rows pending.
[[gnu::cold]] void luafunctions::registerClient()
{
    registerThingsSingleton();
    registerSprites();
    registerMapSingletons();
    registerGameSingletons();
    registerClientSingletons();
    registerGameGlobals();
    registerProtocolGameClass();
    registerGameClasses();
    registerMapAndWidgetClasses();
    // The protocol owns the message modes; the game rebuilds them when its protocol version changes.
    g_game.setMessageModesBuilder(&ProtocolGame::buildMessageModesMap);
}
