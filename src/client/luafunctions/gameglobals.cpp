#include <client/base/outfit.h>
#include <client/base/position.h>
#include <client/luafunctions/clientbindings.h>
#include <client/luafunctions/gamebindingvalues.h>

namespace
{
    // The palette has 133 entries; any index outside it is entry 0.
    Color getOutfitColor(int index)
    {
        return Outfit::getOutfitColor(index < 0 || index > 132 ? 0 : static_cast<uint8_t>(index));
    }
}

// The global functions of positions and outfit colours.
[[gnu::cold]] void luafunctions::registerGameGlobals()
{
    bindGlobalFunction("getOutfitColor", &getOutfitColor);
    bindGlobalFunction("getAngleFromPos", &Position::getAngleFromPositions);
    bindGlobalFunction("getDirectionFromPos", &Position::getDirectionFromPositions);
}
