#pragma once

#include <memory>

#include <framework/luaengine/luaobject.h>
#include <framework/net/asio.h>
#include <framework/net/connection.h>

// A listening TCP socket on every IPv4 interface for scripts. Each
// acceptNext() accepts one client; the result reaches the Lua field
// "onAccept" with a new Connection, the error text and the error value.
// It runs on the game connections' I/O context, so on the logic thread.
class Server : public LuaObject
{
public:
    // Listens on the low 16 bits of the port; throws a system error naming
    // the failing step ("open", "set_option", "bind", "listen").
    explicit Server(int port);
    ~Server() override;

    // Nil (after a log line) when the socket cannot be set up.
    static std::shared_ptr<Server> create(int port);

    void acceptNext();
    // Throws when the socket is closed already ("cancel") or cannot close ("close").
    void close();
    bool isOpen() const { return m_open; }
    // The bound port, 0 when closed (a port 0 server gets one from the system).
    int getPort() const;

private:
    bool m_open{ true };
    asio::ip::tcp::acceptor m_acceptor;
};

using ServerPtr = std::shared_ptr<Server>;
