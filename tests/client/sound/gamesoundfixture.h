#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>

#include <physfs.h>

#include <client/game/localplayer.h>
#include <client/game/session/game.h>
#include <client/sound/gamesoundmanager.h>
#include <framework/core/resourcemanager.h>
#include <framework/sound/soundmanager.h>

#include <protobuf/sounds.pb.h>

#include "client/game/recordingprotocolgame.h"
#include "client/map/maptestsupport.h"
#include "support/tempworkdir.h"

// The game's sounds on the null back end: g_map over the map tests' small
// thing data, a local player logged in at the map's centre, a sound
// catalogue of a few effects and two item ambiences, and every audio file a
// short tone, preloaded. The sound clock is the test's.
class GameSoundTest : public MapTest
{
protected:
    // Item ambiences: fireplaces (Coin items) and fountains (Table items).
    static constexpr uint32_t Fireplaces = 1;
    static constexpr uint32_t Fountains = 2;
    // Audio files.
    static constexpr uint32_t Crackle = 10;
    static constexpr uint32_t CrackleLoud = 11;
    static constexpr uint32_t Splash = 12;
    static constexpr uint32_t Hit = 20;
    // Effects: a spell attack on one file, a weapon attack choosing from two,
    // a chat message, an effect without files.
    static constexpr uint16_t SpellHit = 500;
    static constexpr uint16_t WeaponHit = 501;
    static constexpr uint16_t ChatPing = 502;
    static constexpr uint16_t Silent = 503;

    void SetUp() override
    {
        MapTest::SetUp();
        ASSERT_EQ(PHYSFS_isInit(), 0) << "a previous test left the file system running";
        g_resources.init(nullptr);
        ASSERT_TRUE(g_resources.addSearchPath(m_dir.str()));
        static int64_t start = 0;
        start += 100000000;
        m_now = start;
        g_sounds.setClock([this] { return m_now; });
        g_sounds.setSettingReader([this](std::string_view key) {
            const auto it = m_soundSettings.find(std::string(key));
            return it != m_soundSettings.end() ? it->second : std::string();
        });
        g_sounds.setAudioEnabled(true);
        g_sounds.init();
        ASSERT_TRUE(g_sounds.isAudioEnabled());
        g_gameSoundManager.connect();

        std::ifstream tone(std::filesystem::path(BRISQUEL_SOURCE_DIR) / "tests/lua/sound/tone.ogg", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(tone)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty());
        for (const char* name : { "crackle", "crackle-loud", "splash", "hit", "hit-2" }) {
            writeFile(std::string(name) + ".ogg", bytes);
            ASSERT_TRUE(g_sounds.preload(name));
        }
        writeFile("sounds.bin", soundbank().SerializeAsString());
        ASSERT_TRUE(g_sounds.loadSoundbank("/", "sounds.bin"));

        g_lua.registerClass("LocalPlayer", "Player");
        m_protocolVersion = g_gameFeatures.getProtocolVersion();
        g_gameFeatures.storeProtocolVersion(960);
        g_game.setProtocolGameFactory([]() -> std::shared_ptr<ProtocolGameInterface> { return std::make_shared<::RecordingProtocolGame>(); });
        g_game.loginWorld("acc", "secret", "World", "host", 7172, "Hero", "", "", "");
        m_player = g_game.getLocalPlayer();
        ASSERT_NE(m_player, nullptr);
        m_player->setPosition(Center);
        pollLater();
    }

    void TearDown() override
    {
        m_player.reset();
        if (g_game.getProtocolGame() && !g_game.isOnline())
            g_game.processGameStart();
        g_game.disconnect();
        g_game.setProtocolGameFactory(nullptr);
        g_gameFeatures.storeProtocolVersion(m_protocolVersion);
        g_sounds.terminate();
        g_gameSoundManager.disconnect();
        g_sounds.setAudioEnabled(true);
        g_sounds.setClock(nullptr);
        g_sounds.setSettingReader(nullptr);
        g_sounds.refreshProtocolSoundSettings();
        g_resources.terminate();
        MapTest::TearDown();
    }

    static brisquel::protobuf::sounds::Sounds soundbank()
    {
        namespace proto = brisquel::protobuf::sounds;
        proto::Sounds bank;
        const std::pair<uint32_t, const char*> files[] = {
            { Crackle, "crackle" }, { CrackleLoud, "crackle-loud" }, { Splash, "splash" }, { Hit, "hit" }, { Hit + 1, "hit-2" },
        };
        for (const auto& [id, name] : files) {
            auto* sound = bank.add_sound();
            sound->set_id(id);
            sound->set_filename(name);
        }
        const auto effect = [&](uint16_t id, proto::ENumericSoundType type) {
            auto* made = bank.add_numeric_sound_effect();
            made->set_id(id);
            made->set_numeric_sound_type(type);
            return made;
        };
        effect(SpellHit, proto::NUMERIC_SOUND_TYPE_SPELL_ATTACK)->mutable_simple_sound_effect()->set_sound_id(Hit);
        auto* weapon = effect(WeaponHit, proto::NUMERIC_SOUND_TYPE_WEAPON_ATTACK)->mutable_random_sound_effect();
        weapon->add_random_sound_id(Hit);
        weapon->add_random_sound_id(Hit + 1);
        effect(ChatPing, proto::NUMERIC_SOUND_TYPE_CHAT_MESSAGE)->mutable_simple_sound_effect()->set_sound_id(Hit);
        effect(Silent, proto::NUMERIC_SOUND_TYPE_SPELL_ATTACK);

        auto* fireplaces = bank.add_ambience_object_stream();
        fireplaces->set_id(Fireplaces);
        fireplaces->add_counted_appearance_types(Coin);
        for (const auto& [count, sound] : { std::pair{ 1u, Crackle }, std::pair{ 3u, CrackleLoud } }) {
            auto* byCount = fireplaces->add_sound_effects();
            byCount->set_count(count);
            byCount->set_looping_sound_id(sound);
        }
        auto* fountains = bank.add_ambience_object_stream();
        fountains->set_id(Fountains);
        fountains->add_counted_appearance_types(Table);
        fountains->set_max_sound_distance(4);
        auto* splash = fountains->add_sound_effects();
        splash->set_count(1);
        splash->set_looping_sound_id(Splash);
        return bank;
    }

    void writeFile(const std::string& name, const std::string& bytes)
    {
        std::ofstream(m_dir.path() / name, std::ios::binary) << bytes;
    }

    // One poll that passes the 100 ms gate.
    void pollLater()
    {
        m_now += SoundManager::PollInterval;
        g_sounds.poll();
    }

    void setSetting(const std::string& key, const std::string& value)
    {
        m_soundSettings[key] = value;
        g_sounds.refreshProtocolSoundSettings();
    }

    // A fresh item of that type on the tile.
    ItemPtr put(uint16_t id, const Position& position)
    {
        ItemPtr made = item(id);
        g_map.addThing(made, position, -1);
        return made;
    }

    static const ItemAmbientSounds& ambients() { return g_gameSoundManager.getItemAmbients(); }
    static const ItemAmbientSounds::ItemAmbientState* state(uint32_t id)
    {
        const auto it = ambients().getStates().find(id);
        return it != ambients().getStates().end() ? &it->second : nullptr;
    }
    // Per ambience: its item count and nearest distance.
    static std::map<uint32_t, std::pair<uint32_t, double>> ambientStates()
    {
        std::map<uint32_t, std::pair<uint32_t, double>> states;
        for (const auto& [id, s] : ambients().getStates())
            states[id] = { s.itemCount, s.nearestDistance };
        return states;
    }
    static SoundSourcePtr ambientSource(uint32_t id)
    {
        const auto it = ambients().getSources().find(id);
        return it != ambients().getSources().end() ? it->second.source : nullptr;
    }

    testsupport::TempWorkDir m_dir;
    std::map<std::string, std::string> m_soundSettings;
    int64_t m_now = 0;
    LocalPlayerPtr m_player;
    uint16_t m_protocolVersion = 0;
};
