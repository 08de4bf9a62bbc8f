#include <gtest/gtest.h>

#include <client/sound/luasounddebugsnapshot.h>

#include "gamesoundfixture.h"

namespace
{
    ProtocolSounds& protocolSounds() { return g_gameSoundManager.getProtocolSounds(); }
}

TEST_F(GameSoundTest, SnapshotEventsAreRecentNewestFirstAndAtMost32)
{
    EXPECT_FALSE(protocolSounds().recordSoundEvent(1, 7, Hit, Position(), 3, 0.5f, 1.0f, false));
    EXPECT_FALSE(protocolSounds().recordSoundEvent(1, 7, Hit, { 70000, 5, 7 }, 3, 0.5f, 1.0f, false));
    EXPECT_TRUE(g_gameSoundManager.getDebugSnapshot().events.empty());

    const int64_t start = m_now;
    for (uint16_t i = 0; i < 40; ++i) {
        EXPECT_TRUE(protocolSounds().recordSoundEvent(2, i, Hit, Center.translated(i, 0), 12, i == 39 ? -1.0f : 0.5f, 2.0f, true));
        m_now += 10;
    }
    SoundDebugSnapshot snapshot = g_gameSoundManager.getDebugSnapshot();
    ASSERT_EQ(snapshot.events.size(), 32u);
    EXPECT_EQ(snapshot.events.front().soundEffectId, 39);
    EXPECT_EQ(snapshot.events.back().soundEffectId, 8);
    EXPECT_EQ(snapshot.events.front().ageMs, 10);
    EXPECT_EQ(snapshot.events.back().ageMs, 320);
    EXPECT_EQ(snapshot.events.front().timestamp, start + 390);
    EXPECT_EQ(snapshot.events.front().gain, 0.0f);
    EXPECT_EQ(snapshot.events.back().gain, 0.5f);
    EXPECT_EQ(snapshot.events.front().fileName, "hit");
    EXPECT_TRUE(snapshot.events.front().secondary);

    // 2.5 s after the newest, it is the last one left; 3 s after, none.
    m_now = start + 390 + 2500;
    EXPECT_EQ(g_gameSoundManager.getDebugSnapshot().events.size(), 1u);
    m_now = start + 390 + 3000;
    EXPECT_TRUE(g_gameSoundManager.getDebugSnapshot().events.empty());
}

TEST_F(GameSoundTest, SnapshotItemsGoByDistanceThenCount)
{
    for (int i = 0; i < 3; ++i)
        put(Coin, Center.translated(0, 2));
    for (int i = 0; i < 5; ++i)
        put(Table, Center.translated(-2, 0));
    pollLater();

    const SoundDebugSnapshot snapshot = g_gameSoundManager.getDebugSnapshot();
    ASSERT_EQ(snapshot.items.size(), 2u);
    const SoundDebugItem& fountains = snapshot.items[0];
    EXPECT_EQ(fountains.effectId, Fountains);
    EXPECT_EQ(fountains.itemCount, 5u);
    EXPECT_EQ(fountains.itemId, Table);
    EXPECT_EQ(fountains.audioFileId, Splash);
    EXPECT_EQ(fountains.fileName, "splash");
    EXPECT_EQ(fountains.distance, 2.0f);
    EXPECT_EQ(fountains.position, Center.translated(-2, 0));
    EXPECT_EQ(snapshot.items[1].effectId, Fireplaces);
    EXPECT_EQ(snapshot.items[1].audioFileId, CrackleLoud);

    // The ambience sources are told apart from the other sources of the ambient channel.
    ASSERT_EQ(snapshot.sources.size(), 2u);
    for (const SoundDebugSource& source : snapshot.sources) {
        EXPECT_EQ(source.kind, "item-ambient");
        EXPECT_EQ(source.channelName, "Ambient");
        EXPECT_TRUE(source.looping);
    }
}

TEST_F(GameSoundTest, SnapshotSourcesGoByGainAndFillTheirChannels)
{
    g_sounds.playOnChannel(3, "hit", 0, 0.6f);
    g_sounds.playOnChannel(10, "hit", 0, 0.7f);
    g_sounds.playOnChannel(12, "hit-2", 0, 0.6f);
    g_sounds.play("hit", 0, 1.0f)->setGain(-0.5f);

    const SoundDebugSnapshot snapshot = g_gameSoundManager.getDebugSnapshot();
    ASSERT_EQ(snapshot.totalSources, 4);
    std::vector<std::string> order;
    for (const SoundDebugSource& source : snapshot.sources)
        order.push_back(source.kind + " " + source.channelName + " " + std::to_string(source.gain));
    EXPECT_EQ(order, (std::vector<std::string>{ "ui UI 0.700000", "protocol-main Effect 0.600000", "protocol-secondary Secondary 0.600000",
                                                "direct Direct 0.000000" }));
    ASSERT_EQ(snapshot.channels.size(), 12u);
    EXPECT_EQ(snapshot.channels[9].activeSources, 1);
    EXPECT_FLOAT_EQ(snapshot.channels[9].activity, 0.7f);
    EXPECT_EQ(snapshot.channels[2].activeSources, 1);
    EXPECT_EQ(snapshot.channels[0].activeSources, 0);
    EXPECT_EQ(snapshot.masterActivity, 1.0f);
    EXPECT_TRUE(snapshot.audioEnabled);
}

TEST_F(GameSoundTest, SnapshotMasterVolumeIsClamped)
{
    struct Case
    {
        const char* setting;
        int32_t volume;
    };
    const Case cases[] = { { "", 100 }, { "-5", 0 }, { "150", 100 }, { " 40 ", 40 }, { "loud", 100 } };
    for (const Case& c : cases) {
        m_soundSettings["soundMaster"] = c.setting;
        EXPECT_EQ(g_gameSoundManager.getDebugSnapshot().masterVolume, c.volume) << '"' << c.setting << '"';
    }
}

// The Lua form: positions of no place are left out, a source's position is
// always a point, the lists are arrays.
TEST_F(GameSoundTest, SnapshotLuaForm)
{
    SoundDebugSnapshot snapshot;
    snapshot.channels.resize(2);
    snapshot.channels[1].id = 2;
    snapshot.sources.resize(1);
    snapshot.sources[0].position = { 1, 0 };
    snapshot.items.resize(2);
    snapshot.items[0].position = Center;
    snapshot.items[0].itemId = 65535;
    snapshot.events.resize(1);
    snapshot.events[0].timestamp = 1234567890123;
    snapshot.events[0].soundSource = 200;

    ASSERT_EQ(luavalue_push(snapshot), 1);
    g_lua.setGlobal("value");
    EXPECT_EQ(eval("return #value.channels .. ' ' .. value.channels[2].id .. ' ' .. tostring(value.channels[1].enabled)"), "2 2 true");
    EXPECT_EQ(eval("local p = value.sources[1].position return p.x .. ',' .. p.y"), "1,0");
    EXPECT_EQ(eval("local p = value.items[1].position return p.x .. ',' .. p.y .. ',' .. p.z .. ' ' .. value.items[1].itemId"), "100,100,7 65535");
    EXPECT_EQ(eval("return tostring(value.items[2].position) .. ' ' .. tostring(value.events[1].position)"), "nil nil");
    EXPECT_EQ(eval("return string.format('%.0f', value.events[1].timestamp) .. ' ' .. value.events[1].soundSource"), "1234567890123 200");
    EXPECT_EQ(eval("local n = 0 for _ in pairs(value) do n = n + 1 end return n"), "9");
    EXPECT_EQ(eval("local n = 0 for _ in pairs(value.events[1]) do n = n + 1 end return n"), "10");
    EXPECT_EQ(eval("local n = 0 for _ in pairs(value.sources[1]) do n = n + 1 end return n"), "10");
}

TEST_F(GameSoundTest, SoundEffectInfoLuaForm)
{
    SoundEffectInfo effect;
    effect.clientId = 12;
    effect.type = 2;
    effect.randomPitch = { 0.5f, 1.5f };
    effect.randomVolume = { 0.25f, 1.0f };
    effect.soundId = 40;
    effect.randomSoundId = { 41, -1 };
    ASSERT_EQ(luavalue_push(effect), 1);
    g_lua.setGlobal("value");
    EXPECT_EQ(eval("return value.clientId .. ' ' .. value.type .. ' ' .. value.soundId"), "12 2 40");
    EXPECT_EQ(eval("return value.randomPitch.min .. '-' .. value.randomPitch.max .. ' ' .. value.randomVolume.min .. '-' .. value.randomVolume.max"),
              "0.5-1.5 0.25-1");
    EXPECT_EQ(eval("return #value.randomSoundId .. ': ' .. table.concat(value.randomSoundId, ',')"), "2: 41,-1");

    // No random sounds: an empty array, not a missing key.
    ASSERT_EQ(luavalue_push(SoundEffectInfo{}), 1);
    g_lua.setGlobal("value");
    EXPECT_EQ(eval("return type(value.randomSoundId) .. #value.randomSoundId"), "table0");
}
