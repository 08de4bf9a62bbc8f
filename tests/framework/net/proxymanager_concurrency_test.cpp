#include <gtest/gtest.h>

#include <thread>

#include <framework/net/proxymanager.h>

#include "relaytestserver.h"

using namespace std::chrono_literals;

// The proxy thread updates the relay statistics while the logic thread reads them.
TEST(NetProxyConcurrency, StatisticsReadWhileTheRelayThreadRuns)
{
    asio::io_context serverIo;
    auto guard = asio::make_work_guard(serverIo);
    nettest::RelayTestServer server(serverIo);
    const uint16_t port = server.port();
    std::thread serverThread([&] { serverIo.run_for(10s); });

    ProxyManager manager;
    manager.init();
    manager.addProxy("127.0.0.1", port, 1);
    manager.addProxy("localhost", port, 2);
    const uint32_t session = manager.addSession(7171, nullptr, nullptr);
    size_t reads = 0;
    const auto deadline = std::chrono::steady_clock::now() + 1500ms;
    while (std::chrono::steady_clock::now() < deadline) {
        reads += manager.getProxies().size() + manager.getProxiesDebugInfo().size();
        (void)manager.getPing();
        manager.send(session, std::make_shared<RelayPacket>(RelayPacket{ 1, 0, 42 }));
        std::this_thread::sleep_for(5ms);
    }
    manager.clear();
    manager.terminate();
    guard.reset();
    serverIo.stop();
    serverThread.join();
    EXPECT_GT(reads, 0u);
    EXPECT_GT(manager.getPing(), -1);
}
