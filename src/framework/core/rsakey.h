#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include <openssl/types.h>

// Raw RSA (no padding) on blocks of exactly the modulus size. The parts come
// as decimal texts and follow the rules of OpenSSL's RSA_set0_key and
// RSA_set0_factors: an absent part keeps the earlier one, a key without a
// modulus and exponent refuses a private exponent. Until a usable key is
// set, the size is 0 and every operation answers false.
class RsaKey
{
public:
    RsaKey();
    ~RsaKey();
    RsaKey(const RsaKey&) = delete;
    RsaKey& operator=(const RsaKey&) = delete;

    void setPublicKey(std::string_view n, std::string_view e);
    void setPrivateKey(std::string_view p, std::string_view q, std::string_view d);

    // Modulus length in bytes, 0 without a modulus.
    int getSize() const;
    bool encrypt(uint8_t* buffer, size_t size) const;
    bool decrypt(uint8_t* buffer, size_t size) const;

private:
    struct BignumFree { void operator()(BIGNUM* number) const; };
    struct PkeyFree { void operator()(EVP_PKEY* key) const; };
    using Bignum = std::unique_ptr<BIGNUM, BignumFree>;
    using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

    static Bignum parseDecimal(std::string_view text);
    void rebuild();
    Pkey buildKey(bool withPrivate) const;
    bool deriveCrtValues(Bignum& dp, Bignum& dq, Bignum& qInverse) const;
    bool transform(EVP_PKEY* key, bool decrypting, uint8_t* buffer, size_t size) const;

    Bignum m_n, m_e, m_d, m_p, m_q;
    Pkey m_publicKey;
    Pkey m_privateKey;
};
