#pragma once

#include <string>
#include <string_view>

// The checksum texts of file contents, in the same form as the crypto
// functions give them; the resource hooks may point elsewhere.
class ResourceChecksums
{
public:
    // Standard CRC-32 (zlib), lower-case hexadecimal without leading zeros.
    static std::string crc32Hex(std::string_view data);
    // SHA-256 as 64 lower-case hexadecimal digits, or "" when OpenSSL fails.
    static std::string sha256Hex(std::string_view data);
};
