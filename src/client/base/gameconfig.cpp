#include "gameconfig.h"

#include <client/base/initorder.h>

#include <algorithm>
#include <array>

#include <client/base/fontdescriptor.h>
#include <framework/core/configmanager.h>
#include <framework/core/resourcemanager.h>
#include <framework/core/size.h>
#include <framework/graphics/bitmapfont.h>
#include <framework/graphics/fontmanager.h>
#include <framework/qvml/qvmldocument.h>
#include <framework/qvml/qvmlnode.h>
#include <framework/stdext/logger.h>

GameConfig g_gameConfig BRISQUEL_INIT_ORDER(InitOrder::GameConfig);

std::span<const GameConfig::Key> GameConfig::keys()
{
    using namespace std::string_view_literals;
    static constexpr std::array<Key, 32> table = { {
        { "game", "sprite-size", uint8_t{ 32 }, &GameConfig::m_spriteSize, true },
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

        { "game/render", "invisible-ticks-per-frame", uint16_t{ 500 }, &GameConfig::m_invisibleTicksPerFrame, true },
        { "game/render", "item-ticks-per-frame", uint16_t{ 500 }, &GameConfig::m_itemTicksPerFrame, true },
        { "game/render", "effect-ticks-per-frame", uint16_t{ 75 }, &GameConfig::m_effectTicksPerFrame, true },
        { "game/render", "missile-ticks-per-frame", uint16_t{ 75 }, &GameConfig::m_missileTicksPerFrame, true },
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

void GameConfig::init()
{
    const std::string path = ResourceManager::guessFilePath("/data/setup", "qvml");
    try {
        readSetup(QVMLDocument::parse(path));
    } catch (const std::exception& e) {
        g_logger.error("Failed to read config qvml '{}': {}'", path, e.what());
    }
    applyFontOverrides(g_configs.getPublicConfig());
}

void GameConfig::terminate()
{
    m_creatureNameFont.reset();
    m_animatedTextFont.reset();
    m_staticTextFont.reset();
    m_widgetTextFont.reset();
    m_itemCountFont.reset();
}

void GameConfig::readSetup(const QVMLNodePtr& document)
{
    static constexpr std::array<std::string_view, 5> gameSections = { "map", "tile", "creature", "player", "render" };
    for (const QVMLNodePtr& top : document->childNodes()) {
        if (top->tag() != "game" && top->tag() != "font")
            continue;
        for (const QVMLNodePtr& node : top->childNodes()) {
            const bool section = top->tag() == "game" && std::find(gameSections.begin(), gameSections.end(), node->tag()) != gameSections.end();
            if (!section) {
                if (const Key* key = findKey(top->tag(), node->tag()))
                    readKey(*key, *node);
                continue;
            }
            const std::string path = "game/" + node->tag();
            for (const QVMLNodePtr& entry : node->childNodes())
                if (const Key* key = findKey(path, entry->tag()))
                    readKey(*key, *entry);
        }
    }
}

void GameConfig::readKey(const Key& key, const QVMLNode& node)
{
    // Integers are read as 32 bits and keep the low bits of the field's width.
    const Value value = std::visit([&](auto member) -> Value {
        using Member = std::remove_reference_t<decltype(this->*member)>;
        if constexpr (std::is_same_v<Member, uint8_t> || std::is_same_v<Member, uint16_t>)
            return static_cast<Member>(node.value<int>());
        else if constexpr (std::is_same_v<Member, GridSize>) {
            const Size size = node.value<Size>();
            return GridSize{ size.width(), size.height() };
        } else if constexpr (std::is_same_v<Member, std::string>)
            return std::string_view(node.rawValue());
        else
            return node.value<Member>();
    }, key.target);

    if (key.divisor && (std::holds_alternative<uint8_t>(value) ? std::get<uint8_t>(value) == 0 : std::get<uint16_t>(value) == 0)) {
        g_logger.error("Setup value '{}' of '{}' is read as 0, which the game divides by; the built-in value stays", node.rawValue(), key.name);
        return;
    }
    if (std::holds_alternative<std::string_view>(value)) {
        // A quoted text loses its quotes and escapes.
        const std::string text = node.value<std::string>();
        assign(key, std::string_view(text));
        return;
    }
    assign(key, value);
}

void GameConfig::applyFontOverrides(const PublicConfig& config)
{
    const std::pair<const std::string*, std::string*> overrides[] = {
        { &config.widgetFont, &m_widgetTextFontName },
        { &config.staticTextFont, &m_staticTextFontName },
        { &config.animatedTextFont, &m_animatedTextFontName },
        { &config.creatureTextFont, &m_creatureNameFontName },
        { &config.itemCountFont, &m_itemCountFontName },
    };
    for (const auto& [from, to] : overrides)
        if (!from->empty())
            *to = *from;
}

void GameConfig::loadFonts()
{
    const std::pair<std::string*, BitmapFontPtr*> fonts[] = {
        { &m_creatureNameFontName, &m_creatureNameFont },
        { &m_animatedTextFontName, &m_animatedTextFont },
        { &m_staticTextFontName, &m_staticTextFont },
        { &m_widgetTextFontName, &m_widgetTextFont },
        { &m_itemCountFontName, &m_itemCountFont },
    };
    for (const auto& [name, font] : fonts)
        *name = FontDescriptor::resolve(*name);
    for (const auto& [name, font] : fonts)
        *font = g_fonts.getFont(*name);
    if (m_widgetTextFont)
        g_fonts.setDefaultWidgetFont(m_widgetTextFont);
}

std::string GameConfig::fontName(const BitmapFontPtr& font)
{
    return font ? font->getName() : std::string();
}
