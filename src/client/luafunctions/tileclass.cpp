#include <client/luafunctions/clientbindings.h>
#include <framework/luafunctions/bindinglisting.h>

// Tile, below AttachableObject.
void luafunctions::registerTileClass()
{
}
