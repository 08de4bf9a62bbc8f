#pragma once

#include <string>

#include <openssl/ssl.h>

// The per-connection part of the TLS checks: the peer's certificate must
// verify and name the host (or IP address) that was asked for.
class TlsVerification
{
public:
    // Server name indication and the expected name; false when OpenSSL refuses them.
    static bool prepare(SSL* ssl, const std::string& host);
    // The text of a failed handshake, with the verification's reason when it failed there.
    static std::string describe(SSL* ssl, const std::string& fallback);
};
