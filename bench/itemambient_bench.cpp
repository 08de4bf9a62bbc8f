// A one-tile step of the local player with 20 fireplaces in range, kept up
// incrementally by the item ambiences (the tiles already holding ambient
// items, the strip that comes into range, the nearest item and the looping
// source's gain and pan), against the floor the task names: recomputing
// those 20 items' distances directly, from a list of their positions, into
// the count and the nearest one. The floor knows where the items are; the
// step has to find the new ones on the map. A second pair puts the same
// update of the looping source (its state, gain and pan) into the floor, as
// the whole job of a step also needs it.
// The step now finds the tiles coming into range in an index of the map's
// ambient tiles, and knows its source's state from what it started (the
// poll asks the device); the second floor still asks the device each step,
// and both push the changed gain.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <random>
#include <vector>

#include <client/base/gamefeatures.h>
#include <client/game/item.h>
#include <client/game/localplayer.h>
#include <client/game/session/game.h>
#include <client/map/map.h>
#include <client/sound/gamesoundmanager.h>
#include <client/things/thingtypemanager.h>
#include <framework/core/eventdispatcher.h>
#include <framework/core/filestream.h>
#include <framework/core/resourcemanager.h>
#include <framework/luaengine/luainterface.h>
#include <framework/sound/soundmanager.h>

#include <protobuf/sounds.pb.h>

#include "client/game/recordingprotocolgame.h"
#include "client/things/datfixture.h"
#include "framework/sound/oggfixture.h"
#include "support/tempworkdir.h"

namespace
{
    constexpr Position Center{ 1000, 1000, 7 };
    constexpr uint16_t GroundId = 100, FireplaceId = 101;
    constexpr uint32_t Fireplaces = 1, Crackle = 10;
    constexpr int Items = 20;
    constexpr double Range = 8.0;

    // Built by each run and taken down with it: the session logs out and the
    // map, sounds, thing types and scripts end, so that the benchmarks after
    // it log in to a game that has none.
    struct AmbientScene
    {
        AmbientScene()
        {
            setenv("ALSOFT_DRIVERS", "null", 0);
            using datfixture::Bytes;
            const datfixture::Format format{ .version = 960, .spritesU32 = false, .animators = false };
            g_gameFeatures.storeClientVersion(960);
            g_gameFeatures.storeProtocolVersion(960);
            Bytes dat;
            dat.header(0x1234, FireplaceId, 0, 0, 0);
            dat.record(Bytes().u8(ThingAttrGround).u16(150), format);
            dat.record(Bytes(), format);
            g_things.init();
            FileStream stream("bench.dat", dat.str());
            g_things.readDat(stream);
            g_lua.init();
            g_lua.registerClass("LocalPlayer");
            g_dispatcher.init();
            g_drawDispatcher.init();
            g_map.init();
            g_map.setCentralPosition(Center);

            g_resources.init(nullptr);
            g_resources.addSearchPath(dir.str());
            std::ofstream(dir.path() / "crackle.ogg", std::ios::binary) << soundtest::makeOgg({ .frames = 4410 });
            brisquel::protobuf::sounds::Sounds bank;
            auto* sound = bank.add_sound();
            sound->set_id(Crackle);
            sound->set_filename("crackle");
            auto* ambience = bank.add_ambience_object_stream();
            ambience->set_id(Fireplaces);
            ambience->add_counted_appearance_types(FireplaceId);
            auto* effect = ambience->add_sound_effects();
            effect->set_count(1);
            effect->set_looping_sound_id(Crackle);
            std::ofstream(dir.path() / "sounds.bin", std::ios::binary) << bank.SerializeAsString();

            g_sounds.init();
            g_sounds.preload("crackle");
            g_sounds.loadSoundbank("/", "sounds.bin");
            g_gameSoundManager.connect();
            g_game.setProtocolGameFactory([]() -> std::shared_ptr<ProtocolGameInterface> { return std::make_shared<RecordingProtocolGame>(); });
            g_game.loginWorld("acc", "secret", "World", "host", 7172, "Hero", "", "", "");
            player = g_game.getLocalPlayer();

            // Fireplaces within 6 tiles: in range before and after a step east.
            std::mt19937 random(7);
            std::uniform_int_distribution<int> offset(-4, 4);
            while (static_cast<int>(positions.size()) < Items) {
                const Position p = Center.translated(offset(random), offset(random));
                g_map.addThing(Item::create(GroundId), p);
                g_map.addThing(Item::create(FireplaceId), p);
                positions.push_back(p);
            }
            // The sound clock moves past the poll's gate for the first rescan.
            g_sounds.setClock([this] { return soundMillis; });
            player->setPosition(Center);
            soundMillis += SoundManager::PollInterval;
            g_sounds.poll();
        }
        ~AmbientScene()
        {
            player.reset();
            g_game.terminate();
            g_game.setProtocolGameFactory(nullptr);
            g_gameSoundManager.disconnect();
            g_sounds.setClock(nullptr);
            g_sounds.terminate();
            // As a manager that was never started: audio switched on.
            g_sounds.setAudioEnabled(true);
            g_map.terminate();
            g_dispatcher.poll();
            g_drawDispatcher.poll();
            g_things.terminate();
            g_resources.terminate();
            g_lua.terminate();
            g_gameFeatures.clearFeatures();
        }
        AmbientScene(const AmbientScene&) = delete;

        testsupport::TempWorkDir dir;
        LocalPlayerPtr player;
        std::vector<Position> positions;
        int64_t soundMillis = 1000000;
        bool east = false;
    };


    // What the floor keeps of one ambience.
    struct Nearest
    {
        uint32_t count = 0;
        double distance = std::numeric_limits<double>::max();
        Position position;
    };

    Nearest recompute(const std::vector<Position>& positions, const Position& player)
    {
        Nearest nearest;
        for (const Position& p : positions) {
            const double distance = std::hypot(static_cast<double>(p.x - player.x), static_cast<double>(p.y - player.y));
            if (p.z != player.z || distance > Range)
                continue;
            ++nearest.count;
            if (distance < nearest.distance) {
                nearest.distance = distance;
                nearest.position = p;
            }
        }
        return nearest;
    }

    void stepBackAndForth(benchmark::State& state)
    {
        AmbientScene scene;
        bool& east = scene.east;
        for (auto _ : state) {
            east = !east;
            if (east)
                g_gameSoundManager.onLocalPlayerMove(Center.translated(1, 0), Center);
            else
                g_gameSoundManager.onLocalPlayerMove(Center, Center.translated(1, 0));
            benchmark::ClobberMemory();
        }
        const auto& states = g_gameSoundManager.getItemAmbients().getStates();
        if (g_sounds.isAllAmbientsRefreshDue() || !states.contains(Fireplaces) || states.at(Fireplaces).itemCount != Items)
            state.SkipWithError("the steps were not followed incrementally");
        state.counters["target_ratio"] = 2;
    }
}

static void BM_ItemAmbientStep(benchmark::State& state) { stepBackAndForth(state); }
BENCHMARK(BM_ItemAmbientStep);

static void BM_ItemAmbientStep_Baseline(benchmark::State& state)
{
    const AmbientScene s;
    bool east = false;
    for (auto _ : state) {
        east = !east;
        benchmark::DoNotOptimize(recompute(s.positions, east ? Center.translated(1, 0) : Center));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ItemAmbientStep_Baseline);

static void BM_ItemAmbientStepWithSource(benchmark::State& state) { stepBackAndForth(state); }
BENCHMARK(BM_ItemAmbientStepWithSource);

static void BM_ItemAmbientStepWithSource_Baseline(benchmark::State& state)
{
    const AmbientScene s;
    const auto& sources = g_gameSoundManager.getItemAmbients().getSources();
    if (!sources.contains(Fireplaces)) {
        state.SkipWithError("no ambience source plays");
        return;
    }
    const SoundSourcePtr source = sources.at(Fireplaces).source;
    bool east = false;
    for (auto _ : state) {
        east = !east;
        const Position player = east ? Center.translated(1, 0) : Center;
        const Nearest nearest = recompute(s.positions, player);
        if (source->isPlaying()) {
            source->setGain(static_cast<float>(std::max(1.0 - nearest.distance / Range, 0.1)));
            source->setPosition({ static_cast<int>(std::clamp((nearest.position.x - player.x) / Range, -1.0, 1.0)), 0 });
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ItemAmbientStepWithSource_Baseline);
