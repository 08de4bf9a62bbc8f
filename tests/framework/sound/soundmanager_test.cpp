#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include <framework/sound/soundmanager.h>

TEST(SoundManager, StartUpState)
{
    EXPECT_EQ(g_sounds.getAudioDevice(), "");
    EXPECT_TRUE(g_sounds.isAudioSwitchedOn());
    EXPECT_FALSE(g_sounds.isAudioEnabled()); // no device or context before init
    EXPECT_FALSE(g_sounds.isDebugMode());
    EXPECT_EQ(g_sounds.getSoundsDir(), "");
    EXPECT_EQ(g_sounds.getSoundsDirVersion(), -1);

    const auto& settings = g_sounds.getSoundSettings();
    for (size_t i = 0; i < SoundSettings::VolumeCount; ++i)
        EXPECT_EQ(settings.volume(i), 100) << SoundSettings::volumeKeys()[i];
    for (size_t i = 0; i < SoundSettings::SwitchCount; ++i)
        EXPECT_TRUE(settings.isOn(i)) << SoundSettings::switchKeys()[i];
}

TEST(SoundManager, DebugModeToggles)
{
    SoundManager sounds;
    sounds.toggleDebugMode();
    EXPECT_TRUE(sounds.isDebugMode());
    sounds.toggleDebugMode();
    EXPECT_FALSE(sounds.isDebugMode());
}

TEST(SoundManager, SoundsDirectoryFollowsTheProtocolVersion)
{
    SoundManager sounds;
    int32_t version = 1340;
    sounds.setProtocolVersionSource([&] { return version; });

    struct Step { int32_t version; const char* dir; };
    const Step steps[] = { { 1340, "/sounds/1340/" }, { 1340, "/sounds/1340/" }, { 0, "" }, { 860, "/sounds/860/" } };
    for (const auto& step : steps) {
        version = step.version;
        sounds.updateSoundsDir();
        EXPECT_EQ(sounds.getSoundsDir(), step.dir) << step.version;
        EXPECT_EQ(sounds.getSoundsDirVersion(), step.version);
    }
}

TEST(SoundManager, WithoutAVersionSourceTheDirectoryIsEmpty)
{
    SoundManager sounds;
    sounds.updateSoundsDir();
    EXPECT_EQ(sounds.getSoundsDir(), "");
    EXPECT_EQ(sounds.getSoundsDirVersion(), 0);
}

TEST(SoundSettings, Keys)
{
    const auto volumes = SoundSettings::volumeKeys();
    EXPECT_EQ(volumes.front(), "battleSoundOwnBattle");
    EXPECT_EQ(volumes[4], "soundEventVolume");
    EXPECT_EQ(volumes.back(), "soundAmbience");

    const auto switches = SoundSettings::switchKeys();
    EXPECT_EQ(switches.front(), "battleSoundOwnBattleSubChannelsAttack");
    EXPECT_EQ(switches[1], "battleSoundOwnBattleSoundSubChannelsHealing");
    EXPECT_EQ(switches[16], "soundNotificationConsoleMessages");
    EXPECT_EQ(switches.back(), "soundNotificationsubChannelsSystemAnnouncements");
    // The fallback key is read, never stored.
    for (const auto key : switches)
        EXPECT_NE(key, SoundSettings::ConsoleMessagesFallbackKey);
}

namespace
{
    SoundSettings::Reader readerOf(std::map<std::string, std::string, std::less<>> values)
    {
        return [values = std::move(values)](std::string_view key) {
            const auto it = values.find(key);
            return it != values.end() ? it->second : std::string();
        };
    }
}

TEST(SoundSettings, RefreshReadsSettingsAndKeepsDefaultsForMissingKeys)
{
    SoundManager sounds;
    sounds.setSettingReader(readerOf({ { "soundUI", "40" }, { "soundMoveItem", "false" } }));
    sounds.refreshProtocolSoundSettings();

    const auto& settings = sounds.getSoundSettings();
    EXPECT_EQ(settings.volume("soundUI"), 40);
    EXPECT_EQ(settings.volume("battleSoundCreature"), 100);
    EXPECT_EQ(settings.isOn("soundMoveItem"), false);
    EXPECT_EQ(settings.isOn("soundFoodAndBeverages"), true);
    EXPECT_EQ(settings.isOn("soundNotificationConsoleMessages"), true);
    EXPECT_EQ(settings.volume("noSuchKey"), std::nullopt);
    EXPECT_EQ(settings.isOn("soundNotificationUIInteractions"), std::nullopt);
}

TEST(SoundSettings, ConsoleMessagesFallBackToUIInteractions)
{
    struct Case
    {
        std::map<std::string, std::string, std::less<>> values;
        bool consoleMessages;
    };
    const Case cases[] = {
        { { { "soundNotificationUIInteractions", "false" } }, false },
        { { { "soundNotificationUIInteractions", "true" } }, true },
        { { { "soundNotificationUIInteractions", "false" }, { "soundNotificationConsoleMessages", "true" } }, true },
        { { { "soundNotificationUIInteractions", "true" }, { "soundNotificationConsoleMessages", "0" } }, false },
        { { { "soundNotificationUIInteractions", "false" }, { "soundNotificationConsoleMessages", "maybe" } }, false },
        { {}, true },
    };
    for (const auto& c : cases) {
        SoundSettings settings;
        settings.read(readerOf(c.values));
        EXPECT_EQ(settings.isOn("soundNotificationConsoleMessages"), c.consoleMessages);
        // Nothing else follows the fallback key.
        EXPECT_EQ(settings.isOn("soundUIsubChannelsInteractions"), true);
    }
}

TEST(SoundSettings, ValueTexts)
{
    struct VolumeCase { const char* text; int32_t volume; };
    const VolumeCase volumes[] = {
        { "", 100 }, { "0", 0 }, { "55", 55 }, { " 70 ", 70 }, { "80%", 80 }, { "+5", 5 }, { "-3", -3 },
        { "abc", 100 }, { "+-5", 100 }, { "2147483647", 2147483647 }, { "2147483648", 100 }, { "12 34", 12 },
    };
    for (const auto& c : volumes)
        EXPECT_EQ(SoundSettings::parseVolume(c.text), c.volume) << '"' << c.text << '"';

    struct SwitchCase { const char* text; bool defaultValue; bool value; };
    const SwitchCase switches[] = {
        { "true", false, true }, { "TRUE", false, true }, { " 1 ", false, true }, { "false", true, false },
        { "False", true, false }, { "0", true, false }, { "", true, true }, { "", false, false },
        { "yes", false, false }, { "2", true, true },
    };
    for (const auto& c : switches)
        EXPECT_EQ(SoundSettings::parseSwitch(c.text, c.defaultValue), c.value) << '"' << c.text << '"';
}

TEST(SoundSettings, VolumesGoByTypeThenBySource)
{
    SoundSettings settings;
    settings.read(readerOf({ { "battleSoundOwnBattle", "11" }, { "battleSoundOtherPlayers", "22" }, { "battleSoundCreature", "33" },
                             { "soundItems", "44" }, { "soundEventVolume", "55" }, { "soundUI", "66" }, { "soundAmbience", "77" } }));
    struct Case { int32_t source; int32_t type; int32_t volume; };
    const Case cases[] = {
        { 0, 1, 11 }, { 1, 4, 11 }, { 2, 1, 22 }, { 3, 7, 33 }, { 4, 1, 100 }, { 2, 9, 44 }, { 3, 10, 44 }, { 1, 11, 55 },
        { 2, 12, 66 }, { 3, 18, 66 }, { 3, 8, 77 }, { 2, 19, 22 }, { 9, 0, 100 }, { 2, 0, 22 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(settings.getVolumePercent(c.source, c.type), c.volume) << "source " << c.source << ", type " << c.type;
}

// Sources 0 to 4 against the 20 sound types, with one switch off at a time:
// exactly the listed pairs go silent.
TEST(SoundSettings, EnableMatrixOfSourcesAndSoundTypes)
{
    using Pairs = std::set<std::pair<int32_t, int32_t>>;
    const auto allSources = [](std::initializer_list<int32_t> types) {
        Pairs pairs;
        for (int32_t source = 0; source <= 4; ++source)
            for (const int32_t type : types)
                pairs.insert({ source, type });
        return pairs;
    };
    struct Case { const char* key; Pairs silenced; };
    const Case cases[] = {
        { nullptr, {} },
        { "battleSoundOwnBattleSubChannelsAttack", { { 1, 1 } } },
        { "battleSoundOwnBattleSoundSubChannelsHealing", { { 1, 2 } } },
        { "battleSoundOwnBattleSoundSubChannelsSupport", { { 1, 3 } } },
        { "battleSoundOwnBattleSoundSubChannelsWeapons", { { 1, 4 }, { 1, 7 } } },
        { "battleSoundOtherPlayersSubChannelsAttack", { { 2, 1 } } },
        { "battleSoundOtherPlayersSubChannelsHealing", { { 2, 2 } } },
        { "battleSoundOtherPlayersSubChannelsSupport", { { 2, 3 } } },
        { "battleSoundOtherPlayersSubChannelsWeapons", { { 2, 4 }, { 2, 7 } } },
        { "battleSoundCreatureSubChannelsNoises", { { 2, 5 }, { 3, 5 } } },
        { "battleSoundCreatureSubChannelsNoisesDeath", { { 2, 6 }, { 3, 6 } } },
        { "battleSoundCreatureSubChannelsAttacksAndSpells", { { 3, 1 }, { 3, 2 }, { 3, 3 }, { 3, 4 }, { 3, 7 } } },
        { "soundFoodAndBeverages", allSources({ 9 }) },
        { "soundMoveItem", allSources({ 10 }) },
        { "soundUIsubChannelsInteractions", allSources({ 12 }) },
        { "soundUIsubChannelsJoinLeaveParty", {} },
        { "soundUIsubChannelsVipLoginLogout", allSources({ 16 }) },
        { "soundNotificationConsoleMessages", allSources({ 13, 14, 15, 17, 18 }) },
        { "soundNotificationUIInteractions", allSources({ 13, 14, 15, 17, 18 }) },
        { "soundNotificationsubChannelsPrivateMessages", allSources({ 13 }) },
        { "soundNotificationsubChannelsLocalChat", allSources({ 14 }) },
        { "soundNotificationsubChannelsParty", allSources({ 15 }) },
        { "soundNotificationsubChannelsRaidAnnouncements", allSources({ 17 }) },
        { "soundNotificationsubChannelsSystemAnnouncements", allSources({ 18 }) },
        { "soundNotificationsubChannelsGuild", {} },
        { "soundNotificationsubChannelsNPC", {} },
    };
    for (const auto& c : cases) {
        SoundSettings settings;
        std::map<std::string, std::string, std::less<>> values;
        if (c.key)
            values[c.key] = "false";
        settings.read(readerOf(values));
        Pairs silenced;
        for (int32_t source = 0; source <= 4; ++source)
            for (int32_t type = 0; type <= 19; ++type)
                if (!settings.isSoundTypeEnabled(source, type))
                    silenced.insert({ source, type });
        EXPECT_EQ(silenced, c.silenced) << (c.key ? c.key : "every switch on");
    }
}
