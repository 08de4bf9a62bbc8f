#include "resourcechecksums.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <fmt/format.h>

std::string ResourceChecksums::crc32Hex(std::string_view data)
{
    uLong crc = ::crc32(0L, Z_NULL, 0);
    // zlib takes at most a uInt per call.
    while (!data.empty()) {
        const size_t chunk = std::min<size_t>(data.size(), 1u << 30);
        crc = ::crc32(crc, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(chunk));
        data.remove_prefix(chunk);
    }
    return fmt::format("{:x}", static_cast<uint32_t>(crc));
}

std::string ResourceChecksums::sha256Hex(std::string_view data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        return {};
    std::string text;
    text.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i)
        text += fmt::format("{:02x}", digest[i]);
    return text;
}
