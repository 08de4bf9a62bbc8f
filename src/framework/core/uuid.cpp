#include "uuid.h"

#include <framework/stdext/hex.h>
#include <framework/stdext/random.h>

#include <algorithm>
#include <memory>
#include <random>

#include <openssl/evp.h>

#include "framework/stdext/exception.h"

namespace
{
    void setVersionAndVariant(Uuid::Bytes& bytes, uint8_t version)
    {
        bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | version << 4);
        bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    }


    struct DigestContextFree
    {
        void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    };
}

Uuid Uuid::random()
{
    std::uniform_int_distribution<uint32_t> distribution;
    auto& engine = stdext::randomEngine();
    Bytes bytes;
    for (size_t word = 0; word < 4; ++word) {
        const uint32_t value = distribution(engine);
        for (size_t k = 0; k < 4; ++k)
            bytes[word * 4 + k] = static_cast<uint8_t>(value >> (8 * k));
    }
    setVersionAndVariant(bytes, 4);
    return Uuid(bytes);
}

Uuid Uuid::nameBased(const Uuid& nameSpace, std::string_view name)
{
    const std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (!context
        || EVP_DigestInit_ex(context.get(), EVP_sha1(), nullptr) != 1
        || EVP_DigestUpdate(context.get(), nameSpace.m_bytes.data(), nameSpace.m_bytes.size()) != 1
        || EVP_DigestUpdate(context.get(), name.data(), name.size()) != 1
        || EVP_DigestFinal_ex(context.get(), digest, &digestLength) != 1
        || digestLength < 16)
        throw stdext::exception("unable to compute SHA-1 for a name-based UUID");

    Bytes bytes;
    std::copy_n(digest, bytes.size(), bytes.begin());
    setVersionAndVariant(bytes, 5);
    return Uuid(bytes);
}

std::optional<Uuid> Uuid::fromString(std::string_view text)
{
    if (!text.empty() && text.front() == '{') {
        if (text.size() < 2 || text.back() != '}')
            return std::nullopt;
        text = text.substr(1, text.size() - 2);
    }

    Bytes bytes;
    size_t count = 0;
    int high = -1;
    for (const char c : text) {
        if (c == '-')
            continue;
        const int value = stdext::hexDigitValue(c);
        if (value < 0)
            return std::nullopt;
        if (high < 0) {
            high = value;
            continue;
        }
        if (count == bytes.size())
            return std::nullopt;
        bytes[count++] = static_cast<uint8_t>(high << 4 | value);
        high = -1;
    }
    if (count != bytes.size() || high >= 0)
        return std::nullopt;
    return Uuid(bytes);
}

std::string Uuid::toString() const
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < m_bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += Digits[m_bytes[i] >> 4];
        text += Digits[m_bytes[i] & 0x0F];
    }
    return text;
}

bool Uuid::isNil() const
{
    return std::all_of(m_bytes.begin(), m_bytes.end(), [](uint8_t b) { return b == 0; });
}
