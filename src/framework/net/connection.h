#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <framework/luaengine/luaobject.h>
#include <framework/net/asio.h>

// One TCP connection of the game protocol or of a script. All connections
// share one I/O context without a thread of its own: the logic loop runs it
// through poll(), so every callback runs on the logic thread. Bytes written
// between two polls leave in one write; every operation runs under a timer;
// the first failure reaches the error callback once and closes the connection.
class Connection : public LuaObject
{
public:
    using ConnectCallback = std::function<void()>;
    using ErrorCallback = std::function<void(const boost::system::error_code&)>;
    using ReadCallback = std::function<void(const uint8_t*, uint16_t)>;
    using Buffer = std::vector<uint8_t>;

    static constexpr std::chrono::milliseconds DefaultTimeout{ 30000 };

    Connection();
    ~Connection() override;

    // True when it ran anything: a completion, a timer, or bytes written.
    // Runs the ready handlers until none is left or PollBudget has passed:
    // a server that sends faster than the messages are read (a burst of
    // thousands of descriptions sits whole in the socket) would otherwise
    // hold the logic loop, its frames and its dispatcher, for seconds. What
    // is left is ready for the next poll.
    static bool poll();
    static constexpr std::chrono::microseconds PollBudget{ 20000 };
    static void terminate();
    static asio::io_context& getIoContext();

    void connect(const std::string& host, uint16_t port, ConnectCallback callback);
    void setErrorCallback(ErrorCallback callback) { m_errorCallback = std::move(callback); }
    void write(const uint8_t* bytes, size_t size);
    void read(uint16_t size, ReadCallback callback);
    void close();

    bool isConnected() const { return m_connected; }
    bool isConnecting() const { return m_connecting; }
    int getIp();
    int64_t getLastActivity() const { return m_lastActivity; }
    const boost::system::error_code& getError() const { return m_error; }

    // The limit of each resolve, connect, read and write.
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    // The TCP server accepts into the socket and sets the flags itself.
    asio::ip::tcp::socket& getSocket() { return m_socket; }
    void setAccepted(bool accepted);

private:
    void onResolve(const boost::system::error_code& error, const asio::ip::tcp::resolver::results_type& results);
    void internalConnect(const asio::ip::tcp::endpoint& endpoint);
    void onConnect(const boost::system::error_code& error);
    void onDelayedWrite();
    void internalWrite();
    void onWrite(const boost::system::error_code& error, size_t bytes, const std::shared_ptr<Buffer>& buffer);
    void armWriteTimer();
    void onWriteTimer(const boost::system::error_code& error);
    void onRead(const boost::system::error_code& error, size_t bytes);
    void onTimeout(const boost::system::error_code& error);
    void handleError(const boost::system::error_code& error);
    // Runs a completion: nothing it throws escapes to the I/O loop.
    template<typename F>
    void guarded(const char* where, F&& step);
    void restartTimer(asio::steady_timer& timer);

    ConnectCallback m_connectCallback;
    ErrorCallback m_errorCallback;
    ReadCallback m_readCallback;
    asio::steady_timer m_readTimer;
    asio::steady_timer m_writeTimer;
    asio::ip::tcp::resolver m_resolver;
    asio::ip::tcp::socket m_socket;
    std::shared_ptr<Buffer> m_outputBuffer;
    Buffer m_inputBuffer;
    Buffer m_receivedBuffer;
    std::chrono::steady_clock::time_point m_writeDeadline;
    bool m_writing{ false };
    bool m_writeTimerArmed{ false };
    bool m_connected{ false };
    bool m_connecting{ false };
    boost::system::error_code m_error;
    int64_t m_lastActivity;
    std::chrono::milliseconds m_timeout{ DefaultTimeout };
};

using ConnectionPtr = std::shared_ptr<Connection>;
