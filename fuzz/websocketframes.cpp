#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <framework/http/httpclient.h>
#include <framework/http/websocketsession.h>

#include "support/answeringserver.h"

// The frame path of a WebSocket: a server on 127.0.0.1 accepts the handshake,
// then writes the input as raw frames and closes. The session ends exactly
// once (error or close), and no message passes its limit.
namespace
{
    constexpr size_t MessageLimit = 4096;

    std::string acceptKey(const std::string& request)
    {
        const std::string name = "Sec-WebSocket-Key: ";
        const size_t at = request.find(name);
        if (at == std::string::npos)
            return {};
        const size_t end = request.find("\r\n", at);
        const std::string key = request.substr(at + name.size(), end - at - name.size()) + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
        unsigned char digest[SHA_DIGEST_LENGTH];
        SHA1(reinterpret_cast<const unsigned char*>(key.data()), key.size(), digest);
        unsigned char encoded[64];
        const int length = EVP_EncodeBlock(encoded, digest, SHA_DIGEST_LENGTH);
        return std::string(reinterpret_cast<const char*>(encoded), static_cast<size_t>(length));
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static auto* server = new AnsweringServer([](const std::string& request, const std::string& input) {
        return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " + acceptKey(request)
               + "\r\n\r\n" + input;
    });
    static auto* client = new HttpClient();
    server->setInput(std::string(reinterpret_cast<const char*>(data), size));

    WebSocketSession::Settings settings;
    settings.url = "ws://127.0.0.1:" + std::to_string(server->port()) + "/fuzz";
    settings.handshakeTimeout = 2;
    settings.maxMessageSize = MessageLimit;
    auto ended = std::make_shared<std::promise<void>>();
    auto finished = ended->get_future();
    auto ends = std::make_shared<std::atomic<int>>(0);
    const auto end = [ended, ends] {
        if (ends->fetch_add(1) == 0)
            ended->set_value();
        else
            __builtin_trap();
    };
    WebSocketSession::Handlers handlers;
    handlers.onMessage = [](std::string message) {
        if (message.size() > MessageLimit)
            __builtin_trap();
    };
    handlers.onError = [end](std::string) { end(); };
    handlers.onClose = end;
    auto session = std::make_shared<WebSocketSession>(*client, std::move(settings), std::move(handlers));
    session->start();
    if (finished.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
        __builtin_trap();
    return 0;
}
