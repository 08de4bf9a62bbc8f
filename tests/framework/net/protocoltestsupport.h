#pragma once

#include <string>
#include <vector>

#include <zlib.h>

#include <framework/net/protocol.h>

#include "nettestsupport.h"

namespace nettest
{
    // A protocol that records its events. Without the base connect event it
    // sends no world-name preamble and keeps its flags as the test set them.
    class TestProtocol : public Protocol
    {
    public:
        bool baseConnect = true;
        int connects = 0;
        std::vector<std::string> bodies;
        std::vector<boost::system::error_code> errors;

        void onConnect() override
        {
            if (baseConnect)
                Protocol::onConnect();
            ++connects;
        }
        void onRecv(const InputMessagePtr& message) override
        {
            const auto unread = message->peekBytes(message->getUnreadSize());
            bodies.emplace_back(unread.begin(), unread.end());
        }
        void onError(const boost::system::error_code& error) override
        {
            errors.push_back(error);
            disconnect();
        }
    };

    // Raw deflate of one whole message, or one sync-flushed part of a stream.
    class Deflater
    {
    public:
        Deflater() { deflateInit2(&m_stream, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY); }
        ~Deflater() { deflateEnd(&m_stream); }
        std::string compress(std::string_view input, int flush)
        {
            std::string out(input.size() + 64, '\0');
            m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
            m_stream.avail_in = static_cast<uInt>(input.size());
            m_stream.next_out = reinterpret_cast<Bytef*>(out.data());
            m_stream.avail_out = static_cast<uInt>(out.size());
            deflate(&m_stream, flush);
            out.resize(out.size() - m_stream.avail_out);
            return out;
        }

    private:
        z_stream m_stream{};
    };
}
