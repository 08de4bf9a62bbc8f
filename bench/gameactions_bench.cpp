#include <cstdint>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include <client/base/gameconfig.h>
#include <client/base/gamefeatures.h>
#include <client/game/localplayer.h>
#include <client/game/session/game.h>
#include <framework/core/eventdispatcher.h>
#include <framework/luaengine/luainterface.h>

#include "client/game/recordingprotocolgame.h"

namespace
{
    constexpr int Actions = 100'000;

    // A running session whose connection records each send, as the tests' does.
    struct OnlineSession
    {
        std::shared_ptr<RecordingProtocolGame> protocol;

        OnlineSession()
        {
            g_lua.init();
            g_lua.registerClass("Creature");
            g_lua.registerClass("Player", "Creature");
            g_lua.registerClass("LocalPlayer", "Player");
            g_dispatcher.init();
            // Creatures load the typing icon at construction: no file here.
            g_gameConfig.assign(*GameConfig::findKey("game", "typing-icon"), std::string_view());
            g_gameFeatures.storeProtocolVersion(1100);
            g_game.setProtocolGameFactory([this] {
                protocol = std::make_shared<RecordingProtocolGame>();
                return protocol;
            });
            g_game.loginWorld("acc", "secret", "World", "host", 7172, "Hero", "", "", "");
            g_game.processGameStart();
            protocol->sent.reserve(Actions);
        }
        ~OnlineSession()
        {
            g_game.disconnect();
            g_game.setProtocolGameFactory(nullptr);
            g_dispatcher.shutdown();
            g_lua.terminate();
        }
    };
}

namespace
{
    // 100,000 actions of five kinds, each through the guard and its checks.
    void runGuardedActions(benchmark::State& state)
    {
        OnlineSession session;
        for (auto _ : state) {
            session.protocol->sent.clear();
            for (int i = 0; i < Actions; i += 5) {
                g_game.joinChannel(5);
                g_game.partyInvite(77);
                g_game.talk("hi");
                g_game.requestQuestLog();
                g_game.turn(Bsq::West);
            }
            benchmark::DoNotOptimize(session.protocol->sent.data());
        }
        state.counters["target_ratio"] = 1.5;
    }
}

static void BM_GuardedActions(benchmark::State& state) { runGuardedActions(state); }
BENCHMARK(BM_GuardedActions)->Unit(benchmark::kMillisecond);

// The floor: the same 100,000 sends called on the connection directly.
static void BM_GuardedActions_Baseline(benchmark::State& state)
{
    OnlineSession session;
    ProtocolGameInterface& protocol = *session.protocol;
    const std::string text = "hi";
    for (auto _ : state) {
        session.protocol->sent.clear();
        for (int i = 0; i < Actions; i += 5) {
            protocol.sendJoinChannel(5);
            protocol.sendInviteToParty(77);
            protocol.sendTalk(1, 0, std::string(), text);
            protocol.sendRequestQuestLog();
            protocol.sendTurnWest();
        }
        benchmark::DoNotOptimize(session.protocol->sent.data());
    }
}
BENCHMARK(BM_GuardedActions_Baseline)->Unit(benchmark::kMillisecond);

// The same 100,000 actions against a second floor. The floor above calls the
// sends on a connection whose one implementation in this file the compiler
// sees, so it guesses that type, inlines the recording sends into its loop
// and folds their constant arguments: a shortcut no caller of the connection
// has in the program, the game included, whose sends stay virtual calls. This
// floor makes the same sends as virtual calls (GCC is told not to guess).
#if defined(__GNUC__) && !defined(__clang__)
#define BRISQUEL_VIRTUAL_CALLS_STAY __attribute__((optimize("no-devirtualize-speculatively")))
#else
#define BRISQUEL_VIRTUAL_CALLS_STAY
#endif

static void BM_GuardedActionsVirtualSends(benchmark::State& state) { runGuardedActions(state); }
BENCHMARK(BM_GuardedActionsVirtualSends)->Unit(benchmark::kMillisecond);

BRISQUEL_VIRTUAL_CALLS_STAY static void BM_GuardedActionsVirtualSends_Baseline(benchmark::State& state)
{
    OnlineSession session;
    ProtocolGameInterface& protocol = *session.protocol;
    const std::string text = "hi";
    for (auto _ : state) {
        session.protocol->sent.clear();
        for (int i = 0; i < Actions; i += 5) {
            protocol.sendJoinChannel(5);
            protocol.sendInviteToParty(77);
            protocol.sendTalk(1, 0, std::string(), text);
            protocol.sendRequestQuestLog();
            protocol.sendTurnWest();
        }
        benchmark::DoNotOptimize(session.protocol->sent.data());
    }
}
BENCHMARK(BM_GuardedActionsVirtualSends_Baseline)->Unit(benchmark::kMillisecond);
