#include "rsakey.h"

#include <algorithm>
#include <string>
#include <vector>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

namespace
{
    // OpenSSL refuses moduli over 16384 bits (4933 decimal digits), so a
    // longer text can never be a usable part; the cap also bounds the work.
    constexpr size_t MaxDecimalDigits = 5000;

    struct ParamBuildFree { void operator()(OSSL_PARAM_BLD* build) const { OSSL_PARAM_BLD_free(build); } };
    struct ParamFree { void operator()(OSSL_PARAM* params) const { OSSL_PARAM_free(params); } };
    struct PkeyContextFree { void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); } };
    struct BnContextFree { void operator()(BN_CTX* context) const { BN_CTX_free(context); } };

    bool isPositive(const BIGNUM* number) { return number && !BN_is_negative(number) && !BN_is_zero(number); }
}

void RsaKey::BignumFree::operator()(BIGNUM* number) const { BN_clear_free(number); }
void RsaKey::PkeyFree::operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }

RsaKey::RsaKey() = default;
RsaKey::~RsaKey() = default;

RsaKey::Bignum RsaKey::parseDecimal(std::string_view text)
{
    const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
    if (digits.empty() || digits.size() > MaxDecimalDigits
        || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return nullptr;

    const std::string terminated(text);
    BIGNUM* number = nullptr;
    if (BN_dec2bn(&number, terminated.c_str()) != static_cast<int>(terminated.size())) {
        BN_free(number);
        return nullptr;
    }
    return Bignum(number);
}

void RsaKey::setPublicKey(std::string_view n, std::string_view e)
{
    Bignum newN = parseDecimal(n);
    Bignum newE = parseDecimal(e);
    if ((!newN && !m_n) || (!newE && !m_e))
        return;
    if (newN)
        m_n = std::move(newN);
    if (newE)
        m_e = std::move(newE);
    rebuild();
}

void RsaKey::setPrivateKey(std::string_view p, std::string_view q, std::string_view d)
{
    Bignum newP = parseDecimal(p);
    Bignum newQ = parseDecimal(q);
    Bignum newD = parseDecimal(d);
    if (newD && m_n && m_e)
        m_d = std::move(newD);
    if ((newP || m_p) && (newQ || m_q)) {
        if (newP)
            m_p = std::move(newP);
        if (newQ)
            m_q = std::move(newQ);
    }
    rebuild();
}

int RsaKey::getSize() const
{
    return m_publicKey ? BN_num_bytes(m_n.get()) : 0;
}

void RsaKey::rebuild()
{
    m_publicKey.reset();
    m_privateKey.reset();
    // A zero or negative modulus or exponent can never form a key.
    if (!isPositive(m_n.get()) || !isPositive(m_e.get()))
        return;
    m_publicKey = buildKey(false);
    if (m_publicKey && isPositive(m_d.get()))
        m_privateKey = buildKey(true);
    // A refused part must not leave errors behind for the next OpenSSL user.
    ERR_clear_error();
}

RsaKey::Pkey RsaKey::buildKey(bool withPrivate) const
{
    const std::unique_ptr<OSSL_PARAM_BLD, ParamBuildFree> build(OSSL_PARAM_BLD_new());
    if (!build
        || !OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_N, m_n.get())
        || !OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_E, m_e.get()))
        return nullptr;

    // Declared before the parameters so they outlive them.
    Bignum dp, dq, qInverse;
    if (withPrivate) {
        if (!OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_D, m_d.get()))
            return nullptr;
        // OpenSSL 3.0 takes the prime factors only together with the CRT
        // values; when these cannot be derived the key works without them.
        if (deriveCrtValues(dp, dq, qInverse)
            && (!OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_FACTOR1, m_p.get())
                || !OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_FACTOR2, m_q.get())
                || !OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_EXPONENT1, dp.get())
                || !OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_EXPONENT2, dq.get())
                || !OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_COEFFICIENT1, qInverse.get())))
            return nullptr;
    }

    const std::unique_ptr<OSSL_PARAM, ParamFree> params(OSSL_PARAM_BLD_to_param(build.get()));
    const std::unique_ptr<EVP_PKEY_CTX, PkeyContextFree> context(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    if (!params || !context || EVP_PKEY_fromdata_init(context.get()) != 1)
        return nullptr;
    EVP_PKEY* key = nullptr;
    if (EVP_PKEY_fromdata(context.get(), &key, withPrivate ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY, params.get()) != 1)
        return nullptr;
    return Pkey(key);
}

bool RsaKey::deriveCrtValues(Bignum& dp, Bignum& dq, Bignum& qInverse) const
{
    if (!isPositive(m_p.get()) || !isPositive(m_q.get()))
        return false;
    const std::unique_ptr<BN_CTX, BnContextFree> context(BN_CTX_new());
    Bignum pMinus1(BN_dup(m_p.get())), qMinus1(BN_dup(m_q.get()));
    dp.reset(BN_new());
    dq.reset(BN_new());
    if (!context || !pMinus1 || !qMinus1 || !dp || !dq
        || !BN_sub_word(pMinus1.get(), 1) || BN_is_zero(pMinus1.get())
        || !BN_sub_word(qMinus1.get(), 1) || BN_is_zero(qMinus1.get())
        || !BN_mod(dp.get(), m_d.get(), pMinus1.get(), context.get())
        || !BN_mod(dq.get(), m_d.get(), qMinus1.get(), context.get()))
        return false;
    qInverse.reset(BN_mod_inverse(nullptr, m_q.get(), m_p.get(), context.get()));
    return qInverse != nullptr;
}

bool RsaKey::encrypt(uint8_t* buffer, size_t size) const
{
    return transform(m_publicKey.get(), false, buffer, size);
}

bool RsaKey::decrypt(uint8_t* buffer, size_t size) const
{
    return transform(m_privateKey.get(), true, buffer, size);
}

bool RsaKey::transform(EVP_PKEY* key, bool decrypting, uint8_t* buffer, size_t size) const
{
    if (!key || !buffer || size == 0 || size != static_cast<size_t>(getSize()))
        return false;

    const std::unique_ptr<EVP_PKEY_CTX, PkeyContextFree> context(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
    const int initialised = !context ? 0 : decrypting ? EVP_PKEY_decrypt_init(context.get()) : EVP_PKEY_encrypt_init(context.get());
    if (initialised != 1 || EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_NO_PADDING) <= 0) {
        ERR_clear_error();
        return false;
    }

    // The result goes to a scratch block first, so a refused block leaves
    // the caller's buffer as it was.
    std::vector<uint8_t> result(size);
    size_t resultSize = result.size();
    const int done = decrypting
        ? EVP_PKEY_decrypt(context.get(), result.data(), &resultSize, buffer, size)
        : EVP_PKEY_encrypt(context.get(), result.data(), &resultSize, buffer, size);
    const bool ok = done == 1 && resultSize == size;
    if (ok)
        std::copy(result.begin(), result.end(), buffer);
    else
        ERR_clear_error();
    OPENSSL_cleanse(result.data(), result.size());
    return ok;
}
