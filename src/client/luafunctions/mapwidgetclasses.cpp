#include <client/luafunctions/clientbindings.h>
#include <framework/luafunctions/bindinglisting.h>

// Tile, the game widgets and the map widgets; the sound snapshot sits between UIMap and UIMinimap.
void luafunctions::registerMapAndWidgetClasses()
{
    registerSoundSnapshot();
}
