#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include <framework/net/asio.h>

// A server on 127.0.0.1 for the fuzz targets of the network paths: it reads
// each request's head, writes what the target's answer function makes of it
// and the current input, and closes.
class AnsweringServer
{
public:
    using Answer = std::function<std::string(const std::string& request, const std::string& input)>;

    explicit AnsweringServer(Answer answer) : m_answer(std::move(answer)), m_acceptor(m_io, { asio::ip::make_address("127.0.0.1"), 0 })
    {
        m_thread = std::thread([this] { serve(); });
    }
    uint16_t port() const { return m_acceptor.local_endpoint().port(); }
    void setInput(std::string input)
    {
        std::lock_guard lock(m_mutex);
        m_input = std::move(input);
    }

private:
    void serve()
    {
        for (;;) {
            asio::ip::tcp::socket socket(m_io);
            boost::system::error_code error;
            m_acceptor.accept(socket, error);
            if (error)
                return;
            std::string request;
            char chunk[1024];
            while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
                const size_t got = socket.read_some(asio::buffer(chunk), error);
                if (error)
                    break;
                request.append(chunk, got);
            }
            std::string answer;
            {
                std::lock_guard lock(m_mutex);
                answer = m_answer(request, m_input);
            }
            asio::write(socket, asio::buffer(answer), error);
            socket.shutdown(asio::ip::tcp::socket::shutdown_both, error);
        }
    }

    Answer m_answer;
    asio::io_context m_io;
    asio::ip::tcp::acceptor m_acceptor;
    std::thread m_thread;
    std::mutex m_mutex;
    std::string m_input;
};
