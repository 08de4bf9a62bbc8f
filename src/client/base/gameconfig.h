#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include <framework/qvml/declarations.h>

#include "gridsize.h"

class BitmapFont;
using BitmapFontPtr = std::shared_ptr<BitmapFont>;
struct PublicConfig;

// The game setup (g_gameConfig): built-in values that the setup file
// "/data/setup" and the font section of "config.ini" override.
class GameConfig
{
public:
    // One overridable value: where it sits in the setup file, its built-in
    // value and the member it fills. Value and target have the same
    // alternative index.
    using Value = std::variant<uint8_t, uint16_t, bool, double, std::string_view, GridSize>;
    using Target = std::variant<uint8_t GameConfig::*, uint16_t GameConfig::*, bool GameConfig::*,
                                double GameConfig::*, std::string GameConfig::*, GridSize GameConfig::*>;

    struct Key
    {
        std::string_view node; // "game", "game/map", ..., "font"
        std::string_view name;
        Value defaultValue;
        Target target;
        // Later code divides by it: a 0 read from the file is refused.
        bool divisor = false;
    };

    static constexpr uint16_t MinSupportedVersion = 740;

    // Every key of the setup file, in file order.
    static std::span<const Key> keys();
    // Null for a key the setup file does not know.
    static const Key* findKey(std::string_view node, std::string_view name);

    GameConfig();

    // Reads the setup file "/data/setup" (a missing or broken file is logged
    // and what was read before the failure stays), then the font names of
    // config.ini's "font" section.
    void init();
    // Releases the five fonts; the other values stay.
    void terminate();

    // The values of one setup document, in document order; throws the markup
    // error of the first value that does not convert, keeping those before it.
    void readSetup(const QVMLNodePtr& document);
    // Every non-empty font name of config.ini replaces the setup's one.
    void applyFontOverrides(const PublicConfig& config);

    // Resolves the five font names (TrueType descriptors become the names the
    // font manager registers), looks the fonts up, and makes the widget font
    // the default of new widgets.
    void loadFonts();

    // Writes a value read for the key; false (and nothing changed) when the
    // value is not of the key's type.
    bool assign(const Key& key, const Value& value);

    uint8_t getSpriteSize() const { return m_spriteSize; }
    bool isDrawingTyping() const { return m_drawTyping; }
    const std::string& getTypingIcon() const { return m_typingIcon; }

    GridSize getMapViewPort() const { return m_mapViewPort; }
    uint8_t getMapMaxZ() const { return m_mapMaxZ; }
    uint8_t getMapSeaFloor() const { return m_mapSeaFloor; }
    uint8_t getMapUndergroundFloorRange() const { return m_mapUndergroundFloorRange; }
    uint8_t getMapAwareUndergroundFloorRange() const { return m_mapAwareUndergroundFloorRange; }
    bool isExtendedViewUI() const { return m_extendedViewUI; }

    uint8_t getTileMaxElevation() const { return m_tileMaxElevation; }
    uint8_t getTileMaxThings() const { return m_tileMaxThings; }
    uint8_t getTileTransparentFloorViewRange() const { return m_tileTransparentFloorViewRange; }

    bool isDrawingInformationByWidget() const { return m_drawInformationByWidget; }
    bool isForcingNewWalkingFormula() const { return m_forceNewWalkingFormula; }
    bool isAdjustCreatureInformationBasedCropSize() const { return m_adjustCreatureInformationBasedCropSize; }
    bool isUseCropSizeForUIDraw() const { return m_useCropSizeForUIDraw; }
    uint16_t getShieldBlinkTicks() const { return m_shieldBlinkTicks; }
    uint16_t getVolatileSquareDuration() const { return m_volatileSquareDuration; }
    double getCreatureDiagonalWalkSpeed() const { return m_creatureDiagonalWalkSpeed; }
    double getPlayerDiagonalWalkSpeed() const { return m_playerDiagonalWalkSpeed; }

    uint16_t getInvisibleTicksPerFrame() const { return m_invisibleTicksPerFrame; }
    uint16_t getItemTicksPerFrame() const { return m_itemTicksPerFrame; }
    uint16_t getEffectTicksPerFrame() const { return m_effectTicksPerFrame; }
    uint16_t getMissileTicksPerFrame() const { return m_missileTicksPerFrame; }
    uint16_t getAnimatedTextDuration() const { return m_animatedTextDuration; }
    uint16_t getStaticDurationPerCharacter() const { return m_staticDurationPerCharacter; }
    uint16_t getMinStaticTextDuration() const { return m_minStaticTextDuration; }

    // The font names as the setup gives them (resolved by loadFonts).
    const std::string& getCreatureNameFontSetting() const { return m_creatureNameFontName; }
    const std::string& getAnimatedTextFontSetting() const { return m_animatedTextFontName; }
    const std::string& getStaticTextFontSetting() const { return m_staticTextFontName; }
    const std::string& getWidgetTextFontSetting() const { return m_widgetTextFontName; }
    const std::string& getItemCountFontSetting() const { return m_itemCountFontName; }

    // The names of the loaded fonts; "" before loadFonts.
    std::string getCreatureNameFontName() const { return fontName(m_creatureNameFont); }
    std::string getAnimatedTextFontName() const { return fontName(m_animatedTextFont); }
    std::string getStaticTextFontName() const { return fontName(m_staticTextFont); }
    std::string getWidgetTextFontName() const { return fontName(m_widgetTextFont); }

    // Null until the font names are resolved.
    const BitmapFontPtr& getCreatureNameFont() const { return m_creatureNameFont; }
    const BitmapFontPtr& getAnimatedTextFont() const { return m_animatedTextFont; }
    const BitmapFontPtr& getStaticTextFont() const { return m_staticTextFont; }
    const BitmapFontPtr& getWidgetTextFont() const { return m_widgetTextFont; }
    const BitmapFontPtr& getItemCountFont() const { return m_itemCountFont; }

    uint16_t getLastSupportedVersion() const { return m_lastSupportedVersion; }
    void setLastSupportedVersion(uint16_t version) { m_lastSupportedVersion = version; }
    // 0 (none) or a version from 740 up to the last supported one.
    bool isVersionSupported(uint16_t version) const;

private:
    void readKey(const Key& key, const QVMLNode& node);
    static std::string fontName(const BitmapFontPtr& font);

    uint8_t m_spriteSize = 0;
    bool m_drawTyping = false;
    std::string m_typingIcon;

    GridSize m_mapViewPort;
    uint8_t m_mapMaxZ = 0;
    uint8_t m_mapSeaFloor = 0;
    uint8_t m_mapUndergroundFloorRange = 0;
    uint8_t m_mapAwareUndergroundFloorRange = 0;
    bool m_extendedViewUI = false;

    uint8_t m_tileMaxElevation = 0;
    uint8_t m_tileMaxThings = 0;
    uint8_t m_tileTransparentFloorViewRange = 0;

    bool m_drawInformationByWidget = false;
    bool m_forceNewWalkingFormula = false;
    bool m_adjustCreatureInformationBasedCropSize = false;
    bool m_useCropSizeForUIDraw = false;
    uint16_t m_shieldBlinkTicks = 0;
    uint16_t m_volatileSquareDuration = 0;
    double m_creatureDiagonalWalkSpeed = 0.0;
    double m_playerDiagonalWalkSpeed = 0.0;

    uint16_t m_invisibleTicksPerFrame = 0;
    uint16_t m_itemTicksPerFrame = 0;
    uint16_t m_effectTicksPerFrame = 0;
    uint16_t m_missileTicksPerFrame = 0;
    uint16_t m_animatedTextDuration = 0;
    uint16_t m_staticDurationPerCharacter = 0;
    uint16_t m_minStaticTextDuration = 0;

    std::string m_creatureNameFontName;
    std::string m_animatedTextFontName;
    std::string m_staticTextFontName;
    std::string m_widgetTextFontName;
    std::string m_itemCountFontName;

    BitmapFontPtr m_creatureNameFont;
    BitmapFontPtr m_animatedTextFont;
    BitmapFontPtr m_staticTextFont;
    BitmapFontPtr m_widgetTextFont;
    BitmapFontPtr m_itemCountFont;

    uint16_t m_lastSupportedVersion = MinSupportedVersion;
};

extern GameConfig g_gameConfig;
