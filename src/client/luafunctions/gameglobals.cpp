#include <client/base/gamefeature.h>
#include <client/base/outfit.h>
#include <client/base/position.h>
#include <client/luafunctions/clientbindings.h>
#include <client/luafunctions/gamebindingvalues.h>

#include <iterator>

namespace
{
    // The palette has 133 entries; any index outside it is entry 0.
    Color getOutfitColor(int index)
    {
        return Outfit::getOutfitColor(index < 0 || index > 132 ? 0 : static_cast<uint8_t>(index));
    }
}

// GameFeature.GameSpritesU32 is 18: the scripts name a feature as the C++
// code does, and g_game's feature calls take the number.
[[gnu::cold]] void luafunctions::registerGameFeatureNames()
{
    g_lua.createTable(0, static_cast<int>(std::size(Bsq::GameFeatureNames)));
    for (const auto& [name, feature] : Bsq::GameFeatureNames) {
        g_lua.pushInteger(feature);
        g_lua.setField(name);
    }
    g_lua.setGlobal("GameFeature");
}

// The global functions of positions and outfit colours, and the feature names.
[[gnu::cold]] void luafunctions::registerGameGlobals()
{
    bindGlobalFunction("getOutfitColor", &getOutfitColor);
    bindGlobalFunction("getAngleFromPos", &Position::getAngleFromPositions);
    bindGlobalFunction("getDirectionFromPos", &Position::getDirectionFromPositions);
    registerGameFeatureNames();
}
