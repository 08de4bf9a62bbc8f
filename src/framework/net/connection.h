#pragma once

#include <memory>
#include <string>
#include <vector>

#include <framework/net/asio.h>

// The game connection's side of the I/O: one context without a thread of its
// own, run by the logic loop's polls.
class Connection
{
public:
    static void poll();
    static void terminate();
    static asio::io_context& getIoContext();
};
