#include <cstdint>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include <client/base/gameconfig.h>
#include <client/game/game.h>
#include <client/protocol/protocolgame.h>
#include <framework/luaengine/luainterface.h>
#include <framework/luafunctions/frameworkbindings.h>

// 100,000 small server messages of one opcode through the game protocol's
// dispatcher, with a Lua state but no "onOpcode" handler, against the floor:
// the same fields read with InputMessage alone (target: within 2 times).
namespace
{
    constexpr int Messages = 100000;
    // Opcode 217 and its one 16-bit field, which the client drops.
    const std::string Body("\xD9\x34\x12", 3);

    struct Scripts
    {
        Scripts()
        {
            g_lua.init();
            luafunctions::registerNet();
            g_lua.registerClass("ProtocolGame", "Protocol");
            g_gameConfig.setLastSupportedVersion(1412);
            g_game.setClientVersion(1100);
            g_game.setProtocolVersion(1100);
        }
        ~Scripts() { g_lua.terminate(); }
    };

    void BM_GameDispatcherMessages(benchmark::State& state)
    {
        Scripts scripts;
        auto protocol = std::make_shared<ProtocolGame>();
        g_lua.pushObject(protocol);
        g_lua.setGlobal("protocol");
        auto message = std::make_shared<InputMessage>();
        for (auto _ : state) {
            for (int i = 0; i < Messages; ++i) {
                message->setBuffer(Body);
                protocol->parseMessage(message);
            }
            benchmark::DoNotOptimize(message->getReadPos());
        }
        state.counters["target_ratio"] = 2.0;
        g_lua.runBuffer("protocol = nil", "=bench");
    }

    void BM_GameDispatcherMessages_Baseline(benchmark::State& state)
    {
        auto message = std::make_shared<InputMessage>();
        for (auto _ : state) {
            for (int i = 0; i < Messages; ++i) {
                message->setBuffer(Body);
                while (!message->eof()) {
                    benchmark::DoNotOptimize(message->getU8());
                    benchmark::DoNotOptimize(message->getU16());
                }
            }
        }
    }
}

BENCHMARK(BM_GameDispatcherMessages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameDispatcherMessages_Baseline)->Unit(benchmark::kMillisecond);
