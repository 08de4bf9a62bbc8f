#include "connection.h"

#include <framework/net/initorder.h>

namespace
{
    struct ConnectionContext
    {
        asio::io_context ioContext;
        // Output buffers of the connections.
        std::vector<std::shared_ptr<std::string>> outputPool;
    };

    ConnectionContext s_context BRISQUEL_INIT_ORDER(InitOrder::ConnectionContext);
}

asio::io_context& Connection::getIoContext() { return s_context.ioContext; }

void Connection::poll()
{
    s_context.ioContext.poll();
    // poll() leaves the context stopped when it ran out of work.
    s_context.ioContext.restart();
}

void Connection::terminate()
{
    s_context.ioContext.stop();
    s_context.outputPool.clear();
}
