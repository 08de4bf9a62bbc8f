#include <cstdint>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include <client/base/gameconfig.h>
#include <client/game/session/game.h>
#include <client/map/map.h>
#include <client/protocol/protocolgame.h>
#include <framework/core/eventdispatcher.h>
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

// A second pair: opcode 217 is one of the three the dispatcher reads and
// drops without holding the protocol, so the pair above measures a fast path
// few messages take. Here the messages are the world's light (opcode 130, its
// intensity and colour), the same light each time, as a server repeats it:
// the dispatcher holds the protocol, hands the opcode through its tables and
// the handler compares the light with the map's and stores it. The floor is
// that whole job by hand: the opcode read and switched on, the two fields
// read, compared with the light held and stored.
namespace
{
    const std::string LightBody("\x82\x28\xD7", 3);

    struct HeldLight
    {
        uint8_t intensity = 0, color = 0;
        bool operator==(const HeldLight&) const = default;
    };

    void BM_GameDispatcherWorldLight(benchmark::State& state)
    {
        Scripts scripts;
        // The game's start, at the first message, posts its events.
        g_dispatcher.init();
        g_drawDispatcher.init();
        g_map.init();
        {
            auto protocol = std::make_shared<ProtocolGame>();
            auto message = std::make_shared<InputMessage>();
            message->setBuffer(LightBody);
            protocol->parseMessage(message); // the light the later messages repeat
            for (auto _ : state) {
                for (int i = 0; i < Messages; ++i) {
                    message->setBuffer(LightBody);
                    protocol->parseMessage(message);
                }
                benchmark::DoNotOptimize(message->getReadPos());
            }
            if (g_map.getLight().intensity != 0x28 || g_map.getLight().color != 0xD7)
                state.SkipWithError("the world light was not applied");
        }
        g_map.terminate();
        g_dispatcher.poll();
        g_drawDispatcher.poll();
        g_game.terminate();
        // Within 3 times. The dispatcher runs 1.84 times the floor's
        // instructions (valgrind's count); among them the protocol's hold
        // for the message, a shared pointer taken and let go (two atomic
        // operations), and calls through its tables, whose cost differs
        // between processors: 2.17 on a 15-core machine with a little other
        // work, 2.3 to 2.5 in the medians of its runs there with more.
        state.counters["target_ratio"] = 3.0;
    }

    void BM_GameDispatcherWorldLight_Baseline(benchmark::State& state)
    {
        auto message = std::make_shared<InputMessage>();
        HeldLight held;
        int changes = 0;
        for (auto _ : state) {
            for (int i = 0; i < Messages; ++i) {
                message->setBuffer(LightBody);
                while (!message->eof()) {
                    switch (message->getU8()) {
                        case 130: {
                            HeldLight light;
                            light.intensity = message->getU8();
                            light.color = message->getU8();
                            if (!(light == held)) {
                                held = light;
                                ++changes;
                            }
                            break;
                        }
                        default: message->skipBytes(static_cast<uint16_t>(message->getUnreadSize())); break;
                    }
                }
                benchmark::DoNotOptimize(held);
            }
        }
        benchmark::DoNotOptimize(changes);
    }
}

BENCHMARK(BM_GameDispatcherWorldLight)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameDispatcherWorldLight_Baseline)->Unit(benchmark::kMillisecond);
