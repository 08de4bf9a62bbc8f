#include "gameconfig.h"

#include <client/base/initorder.h>

#include <array>

GameConfig g_gameConfig BRISQUEL_INIT_ORDER(InitOrder::GameConfig);

std::span<const GameConfig::Key> GameConfig::keys()
{
    using namespace std::string_view_literals;
    static constexpr std::array<Key, 32> table = { {
        { "game", "sprite-size", uint8_t{ 32 }, &GameConfig::m_spriteSize },
        { "game", "draw-typing", false, &GameConfig::m_drawTyping },
        { "game", "typing-icon", "/images/game/console/typing"sv, &GameConfig::m_typingIcon },

        { "game/map", "viewport", GridSize{ 8, 6 }, &GameConfig::m_mapViewPort },
        { "game/map", "max-z", uint8_t{ 15 }, &GameConfig::m_mapMaxZ },
        { "game/map", "sea-floor", uint8_t{ 7 }, &GameConfig::m_mapSeaFloor },
        { "game/map", "underground-floor", uint8_t{ 2 }, &GameConfig::m_mapUndergroundFloorRange },
        { "game/map", "aware-underground-floor-range", uint8_t{ 2 }, &GameConfig::m_mapAwareUndergroundFloorRange },
        { "game/map", "extended-view-ui", false, &GameConfig::m_extendedViewUI },

        { "game/tile", "max-elevation", uint8_t{ 24 }, &GameConfig::m_tileMaxElevation },
        { "game/tile", "max-things", uint8_t{ 10 }, &GameConfig::m_tileMaxThings },
        { "game/tile", "transparent-floor-view-range", uint8_t{ 2 }, &GameConfig::m_tileTransparentFloorViewRange },

        { "game/creature", "draw-information-by-widget-beta", false, &GameConfig::m_drawInformationByWidget },
        { "game/creature", "force-new-walking-formula", true, &GameConfig::m_forceNewWalkingFormula },
        { "game/creature", "adjust-creature-information-based-crop-size", false, &GameConfig::m_adjustCreatureInformationBasedCropSize },
        { "game/creature", "use-crop-size-for-ui-draw", true, &GameConfig::m_useCropSizeForUIDraw },
        { "game/creature", "shield-blink-ticks", uint16_t{ 500 }, &GameConfig::m_shieldBlinkTicks },
        { "game/creature", "volatile-square-duration", uint16_t{ 1000 }, &GameConfig::m_volatileSquareDuration },
        { "game/creature", "diagonal-walk-speed", 3.0, &GameConfig::m_creatureDiagonalWalkSpeed },

        { "game/player", "diagonal-walk-speed", 3.0, &GameConfig::m_playerDiagonalWalkSpeed },

        { "game/render", "invisible-ticks-per-frame", uint16_t{ 500 }, &GameConfig::m_invisibleTicksPerFrame },
        { "game/render", "item-ticks-per-frame", uint16_t{ 500 }, &GameConfig::m_itemTicksPerFrame },
        { "game/render", "effect-ticks-per-frame", uint16_t{ 75 }, &GameConfig::m_effectTicksPerFrame },
        { "game/render", "missile-ticks-per-frame", uint16_t{ 75 }, &GameConfig::m_missileTicksPerFrame },
        { "game/render", "animated-text-duration", uint16_t{ 1000 }, &GameConfig::m_animatedTextDuration },
        { "game/render", "static-duration-per-character", uint16_t{ 60 }, &GameConfig::m_staticDurationPerCharacter },
        { "game/render", "min-static-text-duration", uint16_t{ 3000 }, &GameConfig::m_minStaticTextDuration },

        { "font", "creature-text", "verdana-11px-rounded"sv, &GameConfig::m_creatureNameFontName },
        { "font", "animated-text", "verdana-11px-rounded"sv, &GameConfig::m_animatedTextFontName },
        { "font", "static-text", "verdana-11px-rounded"sv, &GameConfig::m_staticTextFontName },
        { "font", "widget", "verdana-11px-antialised"sv, &GameConfig::m_widgetTextFontName },
        { "font", "item-count", "verdana-8px-rounded"sv, &GameConfig::m_itemCountFontName },
    } };

    static_assert([] {
        for (const auto& key : table)
            if (key.defaultValue.index() != key.target.index())
                return false;
        return true;
    }(), "a default does not match the type of its member");

    return table;
}

const GameConfig::Key* GameConfig::findKey(std::string_view node, std::string_view name)
{
    for (const auto& key : keys())
        if (key.node == node && key.name == name)
            return &key;
    return nullptr;
}

GameConfig::GameConfig()
{
    for (const auto& key : keys())
        assign(key, key.defaultValue);
}

bool GameConfig::assign(const Key& key, const Value& value)
{
    if (key.target.index() != value.index())
        return false;
    std::visit([&](auto member) {
        using Member = std::remove_reference_t<decltype(this->*member)>;
        if constexpr (std::is_same_v<Member, std::string>)
            this->*member = std::string(std::get<std::string_view>(value));
        else
            this->*member = std::get<Member>(value);
    }, key.target);
    return true;
}

bool GameConfig::isVersionSupported(uint16_t version) const
{
    return version == 0 || (version >= MinSupportedVersion && version <= m_lastSupportedVersion);
}
