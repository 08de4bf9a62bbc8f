#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include <client/base/gameconfig.h>

namespace
{
    using Value = GameConfig::Value;

    struct Row
    {
        const char* node;
        const char* key;
        Value value;
        std::function<Value(const GameConfig&)> read;
    };

    Value text(const std::string& value) { return std::string_view(value); }

    // Values are compared through the accessors that the game reads.
    const std::vector<Row>& rows()
    {
        using namespace std::string_view_literals;
        static const std::vector<Row> table = {
            { "game", "sprite-size", uint8_t{ 32 }, [](const GameConfig& c) -> Value { return c.getSpriteSize(); } },
            { "game", "draw-typing", false, [](const GameConfig& c) -> Value { return c.isDrawingTyping(); } },
            { "game", "typing-icon", "/images/game/console/typing"sv, [](const GameConfig& c) { return text(c.getTypingIcon()); } },
            { "game/map", "viewport", GridSize{ 8, 6 }, [](const GameConfig& c) -> Value { return c.getMapViewPort(); } },
            { "game/map", "max-z", uint8_t{ 15 }, [](const GameConfig& c) -> Value { return c.getMapMaxZ(); } },
            { "game/map", "sea-floor", uint8_t{ 7 }, [](const GameConfig& c) -> Value { return c.getMapSeaFloor(); } },
            { "game/map", "underground-floor", uint8_t{ 2 }, [](const GameConfig& c) -> Value { return c.getMapUndergroundFloorRange(); } },
            { "game/map", "aware-underground-floor-range", uint8_t{ 2 }, [](const GameConfig& c) -> Value { return c.getMapAwareUndergroundFloorRange(); } },
            { "game/map", "extended-view-ui", false, [](const GameConfig& c) -> Value { return c.isExtendedViewUI(); } },
            { "game/tile", "max-elevation", uint8_t{ 24 }, [](const GameConfig& c) -> Value { return c.getTileMaxElevation(); } },
            { "game/tile", "max-things", uint8_t{ 10 }, [](const GameConfig& c) -> Value { return c.getTileMaxThings(); } },
            { "game/tile", "transparent-floor-view-range", uint8_t{ 2 }, [](const GameConfig& c) -> Value { return c.getTileTransparentFloorViewRange(); } },
            { "game/creature", "draw-information-by-widget-beta", false, [](const GameConfig& c) -> Value { return c.isDrawingInformationByWidget(); } },
            { "game/creature", "force-new-walking-formula", true, [](const GameConfig& c) -> Value { return c.isForcingNewWalkingFormula(); } },
            { "game/creature", "adjust-creature-information-based-crop-size", false, [](const GameConfig& c) -> Value { return c.isAdjustCreatureInformationBasedCropSize(); } },
            { "game/creature", "use-crop-size-for-ui-draw", true, [](const GameConfig& c) -> Value { return c.isUseCropSizeForUIDraw(); } },
            { "game/creature", "shield-blink-ticks", uint16_t{ 500 }, [](const GameConfig& c) -> Value { return c.getShieldBlinkTicks(); } },
            { "game/creature", "volatile-square-duration", uint16_t{ 1000 }, [](const GameConfig& c) -> Value { return c.getVolatileSquareDuration(); } },
            { "game/creature", "diagonal-walk-speed", 3.0, [](const GameConfig& c) -> Value { return c.getCreatureDiagonalWalkSpeed(); } },
            { "game/player", "diagonal-walk-speed", 3.0, [](const GameConfig& c) -> Value { return c.getPlayerDiagonalWalkSpeed(); } },
            { "game/render", "invisible-ticks-per-frame", uint16_t{ 500 }, [](const GameConfig& c) -> Value { return c.getInvisibleTicksPerFrame(); } },
            { "game/render", "item-ticks-per-frame", uint16_t{ 500 }, [](const GameConfig& c) -> Value { return c.getItemTicksPerFrame(); } },
            { "game/render", "effect-ticks-per-frame", uint16_t{ 75 }, [](const GameConfig& c) -> Value { return c.getEffectTicksPerFrame(); } },
            { "game/render", "missile-ticks-per-frame", uint16_t{ 75 }, [](const GameConfig& c) -> Value { return c.getMissileTicksPerFrame(); } },
            { "game/render", "animated-text-duration", uint16_t{ 1000 }, [](const GameConfig& c) -> Value { return c.getAnimatedTextDuration(); } },
            { "game/render", "static-duration-per-character", uint16_t{ 60 }, [](const GameConfig& c) -> Value { return c.getStaticDurationPerCharacter(); } },
            { "game/render", "min-static-text-duration", uint16_t{ 3000 }, [](const GameConfig& c) -> Value { return c.getMinStaticTextDuration(); } },
            { "font", "creature-text", "verdana-11px-rounded"sv, [](const GameConfig& c) { return text(c.getCreatureNameFontSetting()); } },
            { "font", "animated-text", "verdana-11px-rounded"sv, [](const GameConfig& c) { return text(c.getAnimatedTextFontSetting()); } },
            { "font", "static-text", "verdana-11px-rounded"sv, [](const GameConfig& c) { return text(c.getStaticTextFontSetting()); } },
            { "font", "widget", "verdana-11px-antialised"sv, [](const GameConfig& c) { return text(c.getWidgetTextFontSetting()); } },
            { "font", "item-count", "verdana-8px-rounded"sv, [](const GameConfig& c) { return text(c.getItemCountFontSetting()); } },
        };
        return table;
    }
}

TEST(GameConfig, BuiltInDefaultsAndTheirKeys)
{
    ASSERT_EQ(GameConfig::keys().size(), rows().size());
    for (const auto& row : rows()) {
        const auto* key = GameConfig::findKey(row.node, row.key);
        ASSERT_NE(key, nullptr) << row.node << " " << row.key;
        EXPECT_EQ(key->defaultValue, row.value) << row.node << " " << row.key;
        EXPECT_EQ(row.read(g_gameConfig), row.value) << row.node << " " << row.key;
    }
}

TEST(GameConfig, KeysAreUniquePerNode)
{
    std::set<std::pair<std::string_view, std::string_view>> seen;
    for (const auto& key : GameConfig::keys()) {
        EXPECT_TRUE(seen.insert({ key.node, key.name }).second) << key.node << " " << key.name;
        EXPECT_EQ(key.defaultValue.index(), key.target.index()) << key.name;
    }
    for (const auto& [node, name] : { std::pair{ "game", "max-z" }, { "game/map", "sprite-size" }, { "font", "Widget" }, { "game/render", "" } })
        EXPECT_EQ(GameConfig::findKey(node, name), nullptr) << node << " " << name;
}

TEST(GameConfig, EachKeyFillsItsOwnValue)
{
    using namespace std::string_view_literals;
    struct Change { const char* node; const char* key; Value value; };
    const Change changes[] = {
        { "game", "sprite-size", uint8_t{ 64 } },
        { "game", "typing-icon", "/images/other"sv },
        { "game/map", "viewport", GridSize{ 15, 11 } },
        { "game/creature", "diagonal-walk-speed", 2.5 },
        { "game/render", "min-static-text-duration", uint16_t{ 1 } },
        { "font", "widget", "terminus-14px"sv },
    };
    for (const auto& change : changes) {
        GameConfig config;
        const auto* key = GameConfig::findKey(change.node, change.key);
        ASSERT_NE(key, nullptr) << change.key;
        ASSERT_TRUE(config.assign(*key, change.value)) << change.key;
        for (const auto& row : rows()) {
            const bool changed = std::string_view(row.node) == change.node && std::string_view(row.key) == change.key;
            EXPECT_EQ(row.read(config), changed ? change.value : row.value) << change.key << " -> " << row.node << " " << row.key;
        }
    }
}

TEST(GameConfig, ValueOfTheWrongTypeChangesNothing)
{
    GameConfig config;
    const auto* key = GameConfig::findKey("game", "sprite-size");
    ASSERT_NE(key, nullptr);
    EXPECT_FALSE(config.assign(*key, uint16_t{ 64 }));
    EXPECT_FALSE(config.assign(*key, std::string_view("64")));
    EXPECT_EQ(config.getSpriteSize(), 32);
}

TEST(GameConfig, FontsAreUnresolvedAtStart)
{
    EXPECT_EQ(g_gameConfig.getCreatureNameFont(), nullptr);
    EXPECT_EQ(g_gameConfig.getAnimatedTextFont(), nullptr);
    EXPECT_EQ(g_gameConfig.getStaticTextFont(), nullptr);
    EXPECT_EQ(g_gameConfig.getWidgetTextFont(), nullptr);
    EXPECT_EQ(g_gameConfig.getItemCountFont(), nullptr);
}

TEST(GameConfig, SupportedClientVersions)
{
    EXPECT_EQ(g_gameConfig.getLastSupportedVersion(), 740);

    GameConfig config;
    struct Case { uint16_t version; bool supported; };
    for (const auto& c : { Case{ 0, true }, { 740, true }, { 739, false }, { 741, false }, { 1000, false }, { 1, false } })
        EXPECT_EQ(config.isVersionSupported(c.version), c.supported) << c.version;

    config.setLastSupportedVersion(1340);
    for (const auto& c : { Case{ 0, true }, { 740, true }, { 1000, true }, { 1340, true }, { 1341, false }, { 739, false } })
        EXPECT_EQ(config.isVersionSupported(c.version), c.supported) << c.version;
}
