#include <memory>

#include <client/luafunctions/clientbindings.h>
#include <client/protocol/protocolgame.h>
#include <framework/luafunctions/typedbindings.h>

// ProtocolGame, below Protocol: scripts make their own and send extended opcodes through it.
[[gnu::cold]] void luafunctions::registerProtocolGameClass()
{
    declareClassOf<ProtocolGame, Protocol>();
    bindStaticLambda<ProtocolGame>("create", [] { return std::make_shared<ProtocolGame>(); });
    bindMemberMethod<ProtocolGame>("sendExtendedOpcode", &ProtocolGame::sendExtendedOpcode);
}
