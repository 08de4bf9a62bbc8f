#pragma once

#include <string>

#include <boost/system/error_code.hpp>

// Why a protocol gave up on its session: a frame it could not take leaves it
// reading nothing more, so it reports the reason as an error and disconnects.
class ProtocolError : public boost::system::error_category
{
public:
    enum Code
    {
        InvalidPacketSize = 1,
        InvalidChecksum,
        DecryptionFailed,
        DecompressionFailed,
    };

    static boost::system::error_code make(Code code);

    const char* name() const noexcept override { return "protocol"; }
    std::string message(int code) const override;
};
