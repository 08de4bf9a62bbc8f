#include <cstdint>
#include <memory>

#include <benchmark/benchmark.h>

#include <client/base/gameconfig.h>
#include <client/game/session/game.h>
#include <client/game/session/protocolgameinterface.h>
#include <client/protocol/protocolgame.h>

// 100,000 use and move messages built and sent by the game protocol's send
// functions, called as the model calls them (through ProtocolGameInterface),
// against the floor: the same bytes written into an OutputMessage and handed
// to Protocol::send directly (target: within 1.5 times). The protocol has no
// connection, so both measure the building and the framing only.
namespace
{
    constexpr int Messages = 100000;
    const Position From(1000, 1000, 7);
    const Position To(1001, 1000, 7);

    struct Session
    {
        Session()
        {
            g_gameConfig.setLastSupportedVersion(1412);
            g_game.setClientVersion(1100);
            g_game.setProtocolVersion(1100);
        }
        ~Session()
        {
            g_game.setClientVersion(0);
            g_game.setProtocolVersion(0);
        }
    };

    void BM_ClientMessagesUseAndMove(benchmark::State& state)
    {
        Session session;
        const auto protocol = std::make_shared<ProtocolGame>();
        ProtocolGameInterface& model = *protocol;
        for (auto _ : state) {
            for (int i = 0; i < Messages; i += 2) {
                model.sendUseItem(From, 3031, 1, 0);
                model.sendMove(From, 3031, 1, To, 100);
            }
        }
        state.counters["target_ratio"] = 1.5;
    }

    void BM_ClientMessagesUseAndMove_Baseline(benchmark::State& state)
    {
        Session session;
        const auto protocol = std::make_shared<ProtocolGame>();
        Protocol& wire = *protocol;
        const auto addPosition = [](OutputMessage& message, const Position& position) {
            message.addU16(static_cast<uint16_t>(position.x));
            message.addU16(static_cast<uint16_t>(position.y));
            message.addU8(position.z);
        };
        for (auto _ : state) {
            for (int i = 0; i < Messages; i += 2) {
                auto use = std::make_shared<OutputMessage>();
                use->addU8(130);
                addPosition(*use, From);
                use->addU16(3031);
                use->addU8(1);
                use->addU8(0);
                wire.send(use);
                auto move = std::make_shared<OutputMessage>();
                move->addU8(120);
                addPosition(*move, From);
                move->addU16(3031);
                move->addU8(1);
                addPosition(*move, To);
                move->addU8(100);
                wire.send(move);
            }
        }
    }
}

BENCHMARK(BM_ClientMessagesUseAndMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClientMessagesUseAndMove_Baseline)->Unit(benchmark::kMillisecond);
