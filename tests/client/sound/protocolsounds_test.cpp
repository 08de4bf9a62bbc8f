#include <gtest/gtest.h>

#include "gamesoundfixture.h"

namespace
{
    // The source the last effect started, when it started one.
    SoundSourcePtr newestSource(size_t before)
    {
        const auto& playing = g_sounds.getPlayingSources();
        return playing.size() > before ? playing.back() : nullptr;
    }
}

TEST_F(GameSoundTest, EffectsFadeWithDistanceAndFollowTheVolume)
{
    struct Case
    {
        const char* volume;
        Position at;
        bool plays;
        float gain;
        int pan;
    };
    const Case cases[] = {
        { "100", Center, true, 1.0f, 0 },
        { "100", Center.translated(8, 0), true, 0.001f, 1 },
        { "100", Center.translated(-8, 0), true, 0.001f, -1 },
        { "100", Center.translated(3, 0), true, 0.625f, 0 },
        { "40", Center.translated(3, 0), true, 0.25f, 0 },
        { "100", Center.translated(0, -4), true, 0.5f, 0 },
        { "100", Center.translated(9, 0), false, 0, 0 },
        { "100", Center.translated(6, 6), false, 0, 0 },
        { "1", Center, false, 0, 0 },
        { "2", Center, true, 0.02f, 0 },
        // Another floor at the same x and y is heard as if here.
        { "100", { Center.x, Center.y, 6 }, true, 1.0f, 0 },
        { "100", Position(), false, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.volume) + " at " + c.at.toString());
        setSetting("battleSoundCreature", c.volume);
        m_now += ProtocolSounds::RepeatMillis;
        const size_t sources = g_sounds.getPlayingSources().size();
        const size_t events = g_gameSoundManager.getProtocolSounds().getSoundEvents().size();

        g_gameSoundManager.playEffectSound(3, SpellHit, c.at);

        const SoundSourcePtr source = newestSource(sources);
        const auto& history = g_gameSoundManager.getProtocolSounds().getSoundEvents();
        ASSERT_EQ(source != nullptr, c.plays);
        if (!c.plays) {
            EXPECT_EQ(history.size(), events);
            continue;
        }
        EXPECT_NEAR(source->getGain(), c.gain, 1e-6);
        EXPECT_EQ(source->getPosition(), Point(c.pan, 0));
        EXPECT_EQ(source->getChannel(), ProtocolSounds::MainChannel);
        EXPECT_TRUE(source->isPlaying());
        ASSERT_FALSE(history.empty());
        EXPECT_EQ(history.back().soundEffectId, SpellHit);
        EXPECT_EQ(history.back().audioFileId, Hit);
        EXPECT_EQ(history.back().fileName, "hit");
        EXPECT_EQ(history.back().soundSource, 3);
        EXPECT_NEAR(history.back().gain, c.gain, 1e-6);
        EXPECT_EQ(history.back().position, c.at);
        EXPECT_FALSE(history.back().secondary);
    }
}

TEST_F(GameSoundTest, ARepeatWithinASecondPlaysOnce)
{
    struct Case
    {
        int64_t after;
        bool plays;
    };
    // Each delay counts from the last time the effect started.
    const Case cases[] = { { 0, true }, { 999, false }, { 1, true }, { 500, false }, { 500, true }, { 0, false } };
    for (const Case& c : cases) {
        m_now += c.after;
        const size_t sources = g_sounds.getPlayingSources().size();
        g_gameSoundManager.playSecondaryEffectSound(1, SpellHit, Center);
        const SoundSourcePtr source = newestSource(sources);
        EXPECT_EQ(source != nullptr, c.plays) << "after " << c.after << " ms";
        if (source) {
            EXPECT_EQ(source->getChannel(), ProtocolSounds::SecondaryChannel);
            EXPECT_TRUE(g_gameSoundManager.getProtocolSounds().getSoundEvents().back().secondary);
        }
    }
}

TEST_F(GameSoundTest, EffectsFollowTheSwitchesAndTheCatalogue)
{
    struct Case
    {
        const char* key;
        const char* value;
        uint8_t source;
        uint16_t effect;
        bool plays;
    };
    const Case cases[] = {
        { nullptr, nullptr, 1, SpellHit, true },
        { "battleSoundOwnBattleSubChannelsAttack", "false", 1, SpellHit, false },
        { "battleSoundOwnBattleSubChannelsAttack", "false", 2, SpellHit, true },
        { "battleSoundOtherPlayersSubChannelsWeapons", "0", 2, WeaponHit, false },
        { "battleSoundOtherPlayersSubChannelsWeapons", "0", 1, WeaponHit, true },
        { "soundNotificationUIInteractions", "false", 1, ChatPing, false },
        { "soundNotificationConsoleMessages", "true", 1, ChatPing, true },
        { "soundUI", "1", 1, ChatPing, false },
        { nullptr, nullptr, 1, Silent, false },
        { nullptr, nullptr, 1, 9999, false },
    };
    for (const Case& c : cases) {
        m_soundSettings.clear();
        if (c.key)
            m_soundSettings[c.key] = c.value;
        g_sounds.refreshProtocolSoundSettings();
        m_now += ProtocolSounds::RepeatMillis;
        const size_t sources = g_sounds.getPlayingSources().size();
        g_gameSoundManager.playEffectSound(c.source, c.effect, Center);
        const SoundSourcePtr source = newestSource(sources);
        EXPECT_EQ(source != nullptr, c.plays) << (c.key ? c.key : "defaults") << ", source " << int(c.source) << ", effect " << c.effect;
        if (source && c.effect == WeaponHit) {
            EXPECT_TRUE(source->getName().ends_with("hit.ogg") || source->getName().ends_with("hit-2.ogg")) << source->getName();
        }
    }
}
