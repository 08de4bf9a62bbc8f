#include <client/luafunctions/clientbindings.h>
#include <framework/luafunctions/bindinglisting.h>

// Tile, the game widgets and the map widgets, in the binding list's order; the
// sound snapshot sits between UIMap and UIMinimap.
[[gnu::cold]] void luafunctions::registerMapAndWidgetClasses()
{
    registerTileClass();
    registerThingWidgetClasses();
    registerMapWidgetClass();
    registerSoundSnapshot();
    registerMinimapWidgetClass();
    registerProgressAndGraphClasses();
    registerMapAnchorLayoutClass();
}
