#include <gtest/gtest.h>

#include <fstream>

#include <framework/app/soundsettingsreader.h>
#include <framework/core/configmanager.h>
#include <framework/sound/soundmanager.h>

#include "support/tempworkdir.h"

// The sound manager reads the options that scripts keep in the settings file.
class SoundSettingsReaderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_configs.init();
        appservices::connectSoundSettings();
    }
    void TearDown() override
    {
        g_configs.terminate();
        g_sounds.setSettingReader(nullptr);
        g_sounds.refreshProtocolSoundSettings();
    }

    std::string settingsFile(const std::string& text)
    {
        const std::string path = (dir.path() / "settings.qvml").string();
        std::ofstream(path) << text;
        return path;
    }

    testsupport::TempWorkDir dir;
};

TEST_F(SoundSettingsReaderTest, OptionsWrittenToTheSettingsReachTheSounds)
{
    const auto settings = g_configs.getSettings();
    struct Case { const char* key; const char* value; };
    const Case written[] = {
        { "battleSoundCreature", " 40 " }, { "battleSoundOtherPlayers", "40%" }, { "soundUI", "loud" }, { "soundMoveItem", "FALSE" },
        { "soundFoodAndBeverages", "no" }, { "soundNotificationUIInteractions", "false" },
    };
    for (const auto& c : written)
        settings->setValue(c.key, c.value);
    g_sounds.refreshProtocolSoundSettings();

    const SoundSettings& read = g_sounds.getSoundSettings();
    EXPECT_EQ(read.volume("battleSoundCreature"), 40);
    EXPECT_EQ(read.volume("battleSoundOtherPlayers"), 40);
    EXPECT_EQ(read.volume("soundUI"), 100);
    EXPECT_EQ(read.volume("soundItems"), 100);
    EXPECT_EQ(read.isOn("soundMoveItem"), false);
    EXPECT_EQ(read.isOn("soundFoodAndBeverages"), true);
    EXPECT_EQ(read.isOn("soundNotificationConsoleMessages"), false);
}

TEST_F(SoundSettingsReaderTest, ASettingsFileThatCannotBeReadLeavesTheDefaults)
{
    EXPECT_EQ(g_configs.loadSettings(settingsFile("battleSoundCreature: 40\n   odd indentation\n")), nullptr);
    g_sounds.refreshProtocolSoundSettings();
    EXPECT_EQ(g_sounds.getSoundSettings().volume("battleSoundCreature"), 100);
    EXPECT_EQ(g_sounds.getSoundSettings().isOn("soundMoveItem"), true);

    // Read back from a file that does load.
    ASSERT_NE(g_configs.loadSettings(settingsFile("battleSoundCreature: 40\nsoundMoveItem: false\n")), nullptr);
    g_sounds.refreshProtocolSoundSettings();
    EXPECT_EQ(g_sounds.getSoundSettings().volume("battleSoundCreature"), 40);
    EXPECT_EQ(g_sounds.getSoundSettings().isOn("soundMoveItem"), false);

    // Without a settings config at all, everything is at its default.
    g_configs.terminate();
    g_sounds.refreshProtocolSoundSettings();
    EXPECT_EQ(g_sounds.getSoundSettings().volume("battleSoundCreature"), 100);
}
