#pragma once

#include <csignal>

// Keeps a write to a socket whose peer has closed from raising SIGPIPE on
// this thread while the guard lives: the write fails with EPIPE instead, and
// a signal it left pending is taken before the guard ends. For libraries that
// write to their sockets without MSG_NOSIGNAL (TLS over a plain socket).
class BrokenPipeGuard
{
public:
    BrokenPipeGuard();
    ~BrokenPipeGuard();
    BrokenPipeGuard(const BrokenPipeGuard&) = delete;
    BrokenPipeGuard& operator=(const BrokenPipeGuard&) = delete;

private:
    sigset_t m_previous{};
    bool m_wasPending{ false };
    bool m_blocked{ false };
};
