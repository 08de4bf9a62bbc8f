#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include <framework/net/asio.h>

#include <boost/asio/awaitable.hpp>

#include <framework/http/httpheaders.h>
#include <framework/http/httpurl.h>

class HttpClient;

// One client WebSocket (ws or wss) on the HTTP client's I/O thread. Its
// handlers run on that thread: open, then messages, then exactly one of error
// or close. No automatic reconnection.
class WebSocketSession : public std::enable_shared_from_this<WebSocketSession>
{
public:
    struct Handlers
    {
        std::function<void()> onOpen;
        std::function<void(std::string)> onMessage;
        std::function<void(std::string)> onError;
        std::function<void()> onClose;
    };

    struct Settings
    {
        std::string url;
        int handshakeTimeout{ 2 };
        int pingInterval{ 10 };
        HttpHeaders headers;
        size_t maxMessageSize{ 16u << 20 };
    };

    WebSocketSession(HttpClient& client, Settings settings, Handlers handlers);

    // Each of these may be called from any thread; the work is posted to the I/O thread.
    void start();
    void send(std::string data);
    // Closes with code 1000 and "Normal closure"; a socket still connecting is abandoned.
    void stop();
    // Once the I/O thread has stopped: drops the connection still held, while
    // its I/O context exists.
    void release();

private:
    asio::awaitable<void> run();
    template<typename Stream>
    asio::awaitable<void> converse(std::shared_ptr<Stream> stream, const HttpUrl& url);
    void flush();
    void finish(bool failed, const std::string& reason);

    HttpClient& m_client;
    Settings m_settings;
    Handlers m_handlers;
    // I/O thread only.
    std::deque<std::string> m_outbox;
    bool m_writing{ false };
    bool m_open{ false };
    bool m_stopRequested{ false };
    bool m_finished{ false };
    // Set while a connection exists: closes it (or abandons its set-up), and writes the first queued message.
    std::function<void()> m_close;
    std::function<void()> m_writeFront;
};
