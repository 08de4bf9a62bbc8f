#include "server.h"

#include <framework/luaengine/luainterface.h>
#include <framework/stdext/logger.h>

namespace
{
    void check(const boost::system::error_code& error, const char* step)
    {
        if (error)
            throw boost::system::system_error(error, step);
    }
}

Server::Server(int port) : m_acceptor(Connection::getIoContext())
{
    const asio::ip::tcp::endpoint endpoint(asio::ip::tcp::v4(), static_cast<uint16_t>(port));
    boost::system::error_code error;
    m_acceptor.open(endpoint.protocol(), error);
    check(error, "open");
    m_acceptor.set_option(asio::socket_base::reuse_address(true), error);
    check(error, "set_option");
    m_acceptor.bind(endpoint, error);
    check(error, "bind");
    m_acceptor.listen(asio::socket_base::max_listen_connections, error);
    check(error, "listen");
}

Server::~Server()
{
    boost::system::error_code ignored;
    m_acceptor.close(ignored);
}

std::shared_ptr<Server> Server::create(int port)
{
    try {
        return std::make_shared<Server>(port);
    } catch (const std::exception& e) {
        g_logger.error("Failed to initialize server: {}", e.what());
        return nullptr;
    }
}

void Server::acceptNext()
{
    auto connection = std::make_shared<Connection>();
    connection->setAccepted(false);
    auto self = sharedFromThis<Server>();
    m_acceptor.async_accept(connection->getSocket(), [self, connection](const boost::system::error_code& error) {
        try {
            if (!error)
                connection->setAccepted(true);
            self->callLuaField("onAccept", connection, error.message(), error.value());
        } catch (const std::exception& e) {
            g_logger.error("server accept handler failed: {}", e.what());
        }
    });
}

void Server::close()
{
    m_open = false;
    boost::system::error_code error;
    if (!m_acceptor.is_open())
        error = asio::error::bad_descriptor;
    else
        m_acceptor.cancel(error);
    check(error, "cancel");
    m_acceptor.close(error);
    check(error, "close");
}

int Server::getPort() const
{
    boost::system::error_code error;
    const auto endpoint = m_acceptor.local_endpoint(error);
    return error ? 0 : endpoint.port();
}
