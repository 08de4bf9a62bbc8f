#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <client/base/fontdescriptor.h>
#include <client/base/gameconfig.h>
#include <framework/core/publicconfig.h>
#include <framework/graphics/fontmanager.h>
#include <framework/qvml/qvmldocument.h>

#include "framework/graphics/resourcefixture.h"
#include "framework/luaengine/luatestsupport.h"

namespace
{
    // Reads a setup text into a fresh setup; answers the error text, "" when none.
    std::string readSetup(GameConfig& config, const std::string& text)
    {
        try {
            config.readSetup(QVMLDocument::parseText(text, "/data/setup.qvml"));
        } catch (const std::exception& e) {
            return e.what();
        }
        return {};
    }
}

TEST(GameSetup, ValuesOfTheSetupFile)
{
    struct Case
    {
        const char* text;
        std::function<bool(const GameConfig&)> holds;
        const char* error; // a part of the error text, "" for none
    };
    const Case cases[] = {
        { "game\n  sprite-size: 64\n", [](const GameConfig& c) { return c.getSpriteSize() == 64; }, "" },
        { "game\n  sprite-size: 300\n", [](const GameConfig& c) { return c.getSpriteSize() == 44; }, "" },
        { "game\n  map\n    viewport: 10 7\n", [](const GameConfig& c) { return c.getMapViewPort() == GridSize{ 10, 7 }; }, "" },
        { "game\n  map\n    viewport: 10\n", [](const GameConfig& c) { return c.getMapViewPort() == GridSize{ 8, 6 }; }, "failed to cast node value '10'" },
        { "game\n  render\n    animated-text-duration: 70000\n", [](const GameConfig& c) { return c.getAnimatedTextDuration() == 70000 - 65536; }, "" },
        { "game\n  draw-typing: yes\n  typing-icon: /x\n", [](const GameConfig& c) { return !c.isDrawingTyping() && c.getTypingIcon() == "/images/game/console/typing"; }, "failed to cast node value 'yes'" },
        // The reading stops at the value that does not convert: what came before stays.
        { "game\n  sprite-size: 64\n  map\n    sea-floor: 5\n    max-z: abc\n    underground-floor: 4\n",
          [](const GameConfig& c) { return c.getSpriteSize() == 64 && c.getMapSeaFloor() == 5 && c.getMapMaxZ() == 15 && c.getMapUndergroundFloorRange() == 2; },
          "failed to cast node value 'abc'" },
        // Each of the two sections has its own key; the same key under "game" is no key.
        { "game\n  diagonal-walk-speed: 9.5\n  creature\n    diagonal-walk-speed: 2.5\n  player\n    diagonal-walk-speed: 1.5\n",
          [](const GameConfig& c) { return c.getCreatureDiagonalWalkSpeed() == 2.5 && c.getPlayerDiagonalWalkSpeed() == 1.5; }, "" },
        { "game\n  creature\n    force-new-walking-formula: false\n    shield-blink-ticks: 250\n",
          [](const GameConfig& c) { return !c.isForcingNewWalkingFormula() && c.getShieldBlinkTicks() == 250; }, "" },
        { "font\n  widget: \"terminus \\\"14\\\"\"\n  item-count: plain text\n",
          [](const GameConfig& c) { return c.getWidgetTextFontSetting() == "terminus \"14\"" && c.getItemCountFontSetting() == "plain text"; }, "" },
        // A key given twice keeps its last value; unknown keys and top-level nodes are ignored.
        { "other\n  sprite-size: 16\ngame\n  sprite-size: 16\n  sprite-size: 48\n  unknown: 1\n",
          [](const GameConfig& c) { return c.getSpriteSize() == 48; }, "" },
    };
    for (const auto& c : cases) {
        GameConfig config;
        const std::string error = readSetup(config, c.text);
        EXPECT_TRUE(c.holds(config)) << c.text;
        if (std::string(c.error).empty())
            EXPECT_EQ(error, "") << c.text;
        else
            EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave " << error;
    }
}

TEST(GameSetup, ValuesTheGameDividesByAreNotTakenAsZero)
{
    GameConfig config;
    LogCapture log;
    EXPECT_EQ(readSetup(config,
                        "game\n  sprite-size: 256\n  render\n    item-ticks-per-frame: 0\n    effect-ticks-per-frame: 65536\n"
                        "    missile-ticks-per-frame: 0\n    invisible-ticks-per-frame: 0\n    animated-text-duration: 0\n"),
              "");
    EXPECT_EQ(config.getSpriteSize(), 32);
    EXPECT_EQ(config.getItemTicksPerFrame(), 500);
    EXPECT_EQ(config.getEffectTicksPerFrame(), 75);
    EXPECT_EQ(config.getMissileTicksPerFrame(), 75);
    EXPECT_EQ(config.getInvisibleTicksPerFrame(), 500);
    // Nothing divides by a duration: 0 is a value like any other.
    EXPECT_EQ(config.getAnimatedTextDuration(), 0);
    const std::string text = log.text();
    EXPECT_EQ(log.count("the built-in value stays"), 5) << text;
    EXPECT_NE(text.find("'256' of 'sprite-size'"), std::string::npos) << text;
}

TEST(GameSetup, AMissingFileIsLoggedAndEveryValueKeepsItsDefault)
{
    GameConfig config;
    LogCapture log;
    config.init();
    const std::string text = log.text();
    EXPECT_NE(text.find("Failed to read config qvml '/data/setup.qvml': "), std::string::npos) << text;
    EXPECT_EQ(text.back() == '\n' ? text[text.size() - 2] : text.back(), '\'') << text;
    EXPECT_EQ(config.getSpriteSize(), 32);
    EXPECT_EQ(config.getWidgetTextFontSetting(), "verdana-11px-antialised");
}

TEST(GameSetup, ConfigIniFontsWinOverTheSetupFile)
{
    GameConfig config;
    readSetup(config, "font\n  widget: from-setup\n  static-text: setup-static\n");
    PublicConfig ini;
    ini.widgetFont = "from-ini";
    ini.itemCountFont = "ini-count";
    config.applyFontOverrides(ini);
    EXPECT_EQ(config.getWidgetTextFontSetting(), "from-ini");
    EXPECT_EQ(config.getStaticTextFontSetting(), "setup-static");
    EXPECT_EQ(config.getItemCountFontSetting(), "ini-count");
    EXPECT_EQ(config.getCreatureNameFontSetting(), "verdana-11px-rounded");
    // No font is loaded yet, so none has a name.
    EXPECT_EQ(config.getCreatureNameFontName(), "");
    EXPECT_EQ(config.getWidgetTextFontName(), "");
}

TEST(GameSetup, FontDescriptors)
{
    struct Case
    {
        const char* name;
        bool descriptor;
        const char* file;
        int size;
        int strokeWidth;
        Color strokeColor;
    };
    const Case cases[] = {
        { "verdana-11px-rounded", false, "", 0, 0, Color::black },
        { "fonts/x.ttf|12", true, "fonts/x.ttf", 12, 0, Color::black },
        { "fonts/x.ttf|12|", true, "fonts/x.ttf", 12, 0, Color::black },
        { "fonts/x.ttf|14|2|red", true, "fonts/x.ttf", 14, 2, Color::red },
        { "fonts/x.ttf|14|-3", true, "fonts/x.ttf", 14, 0, Color::black },
        { "fonts/x.ttf|14|wide", true, "fonts/x.ttf", 14, 0, Color::black },
        { "fonts/x.ttf|14|1|nocolour", true, "fonts/x.ttf", 14, 1, Color::black },
        { "fonts/x.ttf|0", false, "", 0, 0, Color::black },
        { "fonts/x.ttf|big", false, "", 0, 0, Color::black },
        { "fonts/x.ttf|", false, "", 0, 0, Color::black },
    };
    // The refusals are logged at debug level, which the log never shows.
    for (const auto& c : cases) {
        const auto descriptor = FontDescriptor::parse(c.name);
        ASSERT_EQ(descriptor.has_value(), c.descriptor) << c.name;
        if (descriptor) {
            EXPECT_EQ(descriptor->file, c.file) << c.name;
            EXPECT_EQ(descriptor->size, c.size) << c.name;
            EXPECT_EQ(descriptor->strokeWidth, c.strokeWidth) << c.name;
            EXPECT_EQ(descriptor->strokeColor, c.strokeColor) << c.name;
        }
    }
    // A plain name and a refused descriptor stay the name the font is looked up by.
    EXPECT_EQ(FontDescriptor::resolve("verdana-11px-rounded"), "verdana-11px-rounded");
    EXPECT_EQ(FontDescriptor::resolve("fonts/x.ttf|0"), "fonts/x.ttf|0");
}

namespace
{
    class GameSetupFonts : public ResourceFixture
    {
    protected:
        void SetUp() override
        {
            ResourceFixture::SetUp();
            g_fonts.init();
            std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            writeFile("fonts/DejaVuSans.ttf", bytes.str());
        }
        void TearDown() override
        {
            g_fonts.terminate();
            ResourceFixture::TearDown();
        }
    };
}

TEST_F(GameSetupFonts, LoadingResolvesDescriptorsAndSetsTheWidgetsFont)
{
    GameConfig config;
    ASSERT_EQ(readSetup(config, "font\n  widget: fonts/DejaVuSans.ttf|12|1|red\n  creature-text: fonts/DejaVuSans.ttf|0\n"
                                "  static-text: fonts/DejaVuSans.ttf|13\n  item-count: fonts/missing.ttf|9\n"),
              "");
    config.loadFonts();

    // A descriptor becomes the name the font manager registered it under.
    EXPECT_EQ(config.getWidgetTextFontSetting(), "DejaVuSans_12_s1_ff0000ff");
    ASSERT_NE(config.getWidgetTextFont(), nullptr);
    EXPECT_EQ(config.getWidgetTextFontName(), "DejaVuSans_12_s1_ff0000ff");
    EXPECT_EQ(g_fonts.getDefaultWidgetFont(), config.getWidgetTextFont());
    EXPECT_EQ(config.getStaticTextFontName(), "DejaVuSans_13");

    // A refused or failing descriptor stays the name looked up, which ends at the default font.
    EXPECT_EQ(config.getCreatureNameFontSetting(), "fonts/DejaVuSans.ttf|0");
    EXPECT_EQ(config.getCreatureNameFont(), g_fonts.getDefaultFont());
    EXPECT_EQ(config.getItemCountFontSetting(), "fonts/missing.ttf|9");
    EXPECT_NE(log.find("Failed to load TTF font: fonts/missing.ttf"), std::string::npos) << log;

    config.terminate();
    EXPECT_EQ(config.getWidgetTextFont(), nullptr);
    EXPECT_EQ(config.getWidgetTextFontName(), "");
}
