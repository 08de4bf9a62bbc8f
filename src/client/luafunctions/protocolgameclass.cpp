#include <client/luafunctions/clientbindings.h>
#include <framework/luafunctions/bindinglisting.h>

// ProtocolGame, below Protocol.
void luafunctions::registerProtocolGameClass()
{
}
