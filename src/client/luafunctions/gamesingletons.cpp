#include <client/base/gameconfig.h>
#include <client/luafunctions/clientbindings.h>
#include <framework/luafunctions/typedbindings.h>

// g_game (its functions in two groups, in registration order) and g_gameConfig.
[[gnu::cold]] void luafunctions::registerGameSingletons()
{
    declareSingleton("g_game");
    registerGameSessionAndActions();
    registerGameServices();

    declareSingleton("g_gameConfig");
    const auto bind = [](std::string_view name, auto member) { bindSingletonMethod("g_gameConfig", name, member, &g_gameConfig); };
    bind("loadFonts", &GameConfig::loadFonts);
    bind("getSpriteSize", &GameConfig::getSpriteSize);
    bind("isDrawingInformationByWidget", &GameConfig::isDrawingInformationByWidget);
    bind("isAdjustCreatureInformationBasedCropSize", &GameConfig::isAdjustCreatureInformationBasedCropSize);
    bind("isUseCropSizeForUIDraw", &GameConfig::isUseCropSizeForUIDraw);
    bind("isExtendedViewUI", &GameConfig::isExtendedViewUI);
    bind("getShieldBlinkTicks", &GameConfig::getShieldBlinkTicks);
    bind("getCreatureNameFontName", &GameConfig::getCreatureNameFontName);
    bind("getAnimatedTextFontName", &GameConfig::getAnimatedTextFontName);
    bind("getStaticTextFontName", &GameConfig::getStaticTextFontName);
    bind("getWidgetTextFontName", &GameConfig::getWidgetTextFontName);
    bind("setLastSupportedVersion", &GameConfig::setLastSupportedVersion);
}
