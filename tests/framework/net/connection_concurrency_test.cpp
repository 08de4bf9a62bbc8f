#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <framework/net/connection.h>
#include <framework/net/outputmessage.h>
#include <framework/net/protocol.h>

// The logic thread writes through a protocol and polls the game connections'
// context while a peer on another thread reads the socket and writes back.
TEST(NetConnectionConcurrency, LogicThreadWritesWhileAnotherThreadReads)
{
    constexpr int Messages = 200;
    asio::io_context peerContext;
    asio::ip::tcp::acceptor acceptor(peerContext, { asio::ip::make_address("127.0.0.1"), 0 });
    const uint16_t port = acceptor.local_endpoint().port();
    std::atomic<size_t> peerReceived{ 0 };

    std::thread peer([&] {
        asio::ip::tcp::socket socket(peerContext);
        boost::system::error_code error;
        acceptor.accept(socket, error);
        if (error)
            return;
        std::vector<uint8_t> chunk(4096);
        // Each frame is a 2-byte size and 4 body bytes.
        while (peerReceived < Messages * 6u) {
            const size_t got = socket.read_some(asio::buffer(chunk), error);
            if (error)
                return;
            peerReceived += got;
        }
        const uint8_t reply[] = { 1, 0, 42 };
        asio::write(socket, asio::buffer(reply), error);
    });

    std::atomic<bool> replied{ false };
    std::thread logic([&] {
        class Reader : public Protocol
        {
        public:
            std::atomic<bool>* done = nullptr;
            void onConnect() override {}
            void onRecv(const InputMessagePtr&) override { *done = true; }
            void onError(const boost::system::error_code&) override { disconnect(); }
        };
        auto protocol = std::make_shared<Reader>();
        protocol->done = &replied;
        protocol->connect("127.0.0.1", port);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        int sent = 0;
        while (!replied && std::chrono::steady_clock::now() < deadline) {
            Connection::poll();
            if (protocol->isConnected() && sent < Messages) {
                if (sent == 0)
                    protocol->recv();
                auto message = std::make_shared<OutputMessage>();
                message->addU32(static_cast<uint32_t>(sent++));
                protocol->send(message);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        protocol->disconnect();
        for (int i = 0; i < 10; ++i)
            Connection::poll();
    });

    logic.join();
    peer.join();
    EXPECT_EQ(peerReceived.load(), Messages * 6u);
    EXPECT_TRUE(replied);
}
