#include "protocolerror.h"

#include <string>

boost::system::error_code ProtocolError::make(Code code)
{
    static const ProtocolError category;
    return { code, category };
}

std::string ProtocolError::message(int code) const
{
    switch (code) {
        case InvalidPacketSize:
            return "the server sent a frame of an invalid size";
        case InvalidChecksum:
            return "the server sent a message with an invalid checksum";
        case DecryptionFailed:
            return "the server sent a message that could not be decrypted";
        case DecompressionFailed:
            return "the server sent a message that could not be decompressed";
        default:
            return "protocol error";
    }
}
