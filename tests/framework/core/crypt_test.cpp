#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <fmt/format.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <framework/core/base64.h>
#include <framework/core/crypt.h>

namespace
{
    CryptKeySource fixedKeySource(std::string cpu = "Test CPU 3000")
    {
        CryptKeySource source;
        source.compactName = [] { return std::string("brisquel"); };
        source.cpuName = [cpu] { return cpu; };
        source.osName = [] { return std::string("testos x86_64"); };
        source.userDir = [] { return std::string("/home/player/.local/share/qvbr/brisquel/"); };
        return source;
    }

    std::unique_ptr<Crypt> makeCrypt(std::string cpu = "Test CPU 3000")
    {
        auto crypt = std::make_unique<Crypt>();
        crypt->setKeySource(fixedKeySource(std::move(cpu)));
        return crypt;
    }
}

TEST(Crypt, Crc32)
{
    Crypt crypt;
    EXPECT_EQ(crypt.crc32("123456789", false), "cbf43926");
    EXPECT_EQ(crypt.crc32("123456789", true), "CBF43926");
    EXPECT_EQ(crypt.crc32("a", false), "e8b7be43");
    EXPECT_EQ(crypt.crc32("", false), "0");
    EXPECT_EQ(crypt.crc32("x31", true), "1685F0");  // no leading zeros
    EXPECT_EQ(crypt.crc32(std::string_view("\0\xff", 2), false), fmt::format("{:x}", crc32(0, reinterpret_cast<const Bytef*>("\0\xff"), 2)));
}

TEST(Crypt, Sha256)
{
    Crypt crypt;
    EXPECT_EQ(crypt.sha256(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(crypt.sha256("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(crypt.sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

TEST(Crypt, Base64DecodeGivesEmptyForInvalidText)
{
    Crypt crypt;
    EXPECT_EQ(crypt.base64Decode(crypt.base64Encode("foobar")), "foobar");
    EXPECT_EQ(crypt.base64Decode("Zg"), "");
    EXPECT_EQ(crypt.base64Decode("Zm9v!"), "");
}

TEST(Crypt, XorCryptRepeatsTheKey)
{
    struct Case { std::string buffer; std::string key; std::string expected; };
    const Case cases[] = {
        { "abcd", std::string("\x01\x02", 2), "``bf" },
        { "abc", "", "abc" },
        { "", "key", "" },
        { "a", "long key", std::string(1, 'a' ^ 'l') },
    };
    for (const auto& c : cases) {
        std::string buffer = c.buffer;
        Crypt::xorCrypt(buffer, c.key);
        EXPECT_EQ(buffer, c.expected) << c.buffer;
    }
}

TEST(Crypt, CryptKeyDerivationIsStable)
{
    // Stored texts depend on this derivation: the value is the version 5
    // UUID of the names under the namespace, its halves XORed, reversed.
    const auto crypt = makeCrypt();
    const std::string key = crypt->getCryptKey(false);
    ASSERT_EQ(key.size(), 8u);
    EXPECT_EQ(fmt::format("{:02x}", fmt::join(std::vector<uint8_t>(key.begin(), key.end()), "")), "18f1a0fe4b01c639");
    EXPECT_EQ(crypt->encrypt("hello", false), "DfOM+CNkqlV3");
    EXPECT_NE(crypt->getCryptKey(true), key);
    EXPECT_NE(makeCrypt("Other CPU")->getCryptKey(false), key);
}

TEST(Crypt, EncryptedTextCarriesAdler32)
{
    const auto crypt = makeCrypt();
    std::string buffer = Base64::decode(crypt->encrypt("Wikipedia", true)).value();
    Crypt::xorCrypt(buffer, crypt->getCryptKey(true));
    EXPECT_EQ(buffer, std::string("\x98\x03\xe6\x11", 4) + "Wikipedia");  // Adler-32 11e60398, low byte first
}

TEST(Crypt, EncryptDecryptRoundTrip)
{
    const auto crypt = makeCrypt();
    crypt->getMachineUUID();
    const std::string texts[] = { "", "a", "password", std::string("\0binary\xff", 8), std::string(1000, 'x') };
    for (const bool machine : { false, true }) {
        for (const auto& text : texts) {
            const std::string encrypted = crypt->encrypt(text, machine);
            EXPECT_EQ(encrypted.size(), (text.size() + 4 + 2) / 3 * 4);
            EXPECT_EQ(crypt->decrypt(encrypted, machine), text);
            if (!text.empty()) {
                EXPECT_EQ(crypt->decrypt(encrypted, !machine), "");
            }
        }
    }
}

TEST(Crypt, DecryptRefusesDamagedOrForeignText)
{
    const auto crypt = makeCrypt();
    const std::string encrypted = crypt->encrypt("secret text", false);
    for (size_t i = 0; i < encrypted.size(); ++i) {
        std::string damaged = encrypted;
        damaged[i] = damaged[i] == 'A' ? 'B' : 'A';
        EXPECT_EQ(crypt->decrypt(damaged, false), "") << i;
    }
    EXPECT_EQ(crypt->decrypt("not base64!", false), "");
    EXPECT_EQ(crypt->decrypt("", false), "");
    EXPECT_EQ(crypt->decrypt("AAA=", false), "");  // shorter than the checksum
    EXPECT_EQ(makeCrypt("Other CPU")->decrypt(encrypted, false), "");
}

TEST(Crypt, GenUuidIsRandomVersion4)
{
    Crypt crypt;
    const std::string a = crypt.genUUID();
    EXPECT_EQ(a.size(), 36u);
    EXPECT_EQ(a[14], '4');
    EXPECT_NE(a, crypt.genUUID());
}

TEST(Crypt, MachineUuidSurvivesStoreAndRestore)
{
    const auto first = makeCrypt();
    const std::string stored = first->getMachineUUID();
    EXPECT_EQ(first->getMachineUUID(), stored);
    EXPECT_TRUE(first->setMachineUUID(stored));
    EXPECT_EQ(first->getMachineUUID(), stored);

    const auto second = makeCrypt();
    EXPECT_NE(second->getMachineUUID(), stored);
    EXPECT_TRUE(second->setMachineUUID(stored));
    EXPECT_EQ(second->getMachineUUID(), stored);
    // The machine UUID now keys the same texts on both.
    EXPECT_EQ(second->decrypt(first->encrypt("token", true), true), "token");
}

TEST(Crypt, SetMachineUuidRefusesBadTextAndKeepsTheOld)
{
    const auto crypt = makeCrypt();
    const std::string stored = crypt->getMachineUUID();
    const std::string refused[] = {
        "",
        "garbage",
        crypt->encrypt("886313e1-3b8a-5372-9b90-0c9aee199e5", false),    // 35 characters
        crypt->encrypt("886313e1-3b8a-5372-9b90-0c9aee199e5zz", false),  // 37 characters
        crypt->encrypt("886313e1-3b8a-5372-9b90-0c9aee199e5z", false),   // 36, not a UUID
        crypt->encrypt("{886313e1-3b8a-5372-9b90-0c9aee199e5d", false),  // 36, no closing brace
        crypt->encrypt("886313e1-3b8a-5372-9b90-0c9aee199e5d", true),    // wrong key
    };
    for (const auto& text : refused) {
        EXPECT_FALSE(crypt->setMachineUUID(text)) << text;
        EXPECT_EQ(crypt->getMachineUUID(), stored);
    }
    EXPECT_TRUE(crypt->setMachineUUID(crypt->encrypt("{886313e1-3b8a-53729b900c9aee199e5d}", false)));
    EXPECT_EQ(crypt->decrypt(crypt->getMachineUUID(), false), "886313e1-3b8a-5372-9b90-0c9aee199e5d");
}

TEST(Crypt, KeyNamespaceIsASetting)
{
    const auto crypt = makeCrypt();
    EXPECT_EQ(crypt->getKeyNamespace(), Crypt::DefaultKeyNamespace);
    const std::string stored = crypt->getMachineUUID();

    EXPECT_FALSE(crypt->setKeyNamespace("not a uuid"));
    EXPECT_EQ(crypt->getKeyNamespace(), Crypt::DefaultKeyNamespace);

    EXPECT_TRUE(crypt->setKeyNamespace("6BA7B810-9DAD-11D1-80B4-00C04FD430C8"));
    EXPECT_EQ(crypt->getKeyNamespace(), "6ba7b810-9dad-11d1-80b4-00c04fd430c8");
    EXPECT_FALSE(crypt->setMachineUUID(stored));  // stored under the other namespace

    EXPECT_TRUE(crypt->setKeyNamespace(Crypt::DefaultKeyNamespace));
    EXPECT_TRUE(crypt->setMachineUUID(stored));
}

namespace
{
    struct RsaParts { std::string n, e, d, p, q; };

    std::string decimalPart(EVP_PKEY* key, const char* name)
    {
        BIGNUM* number = nullptr;
        EXPECT_EQ(EVP_PKEY_get_bn_param(key, name, &number), 1) << name;
        char* text = BN_bn2dec(number);
        std::string result(text);
        OPENSSL_free(text);
        BN_free(number);
        return result;
    }

    const RsaParts& testKey()
    {
        static const RsaParts parts = [] {
            EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t{ 1024 });
            EXPECT_NE(key, nullptr);
            RsaParts result{ decimalPart(key, OSSL_PKEY_PARAM_RSA_N), decimalPart(key, OSSL_PKEY_PARAM_RSA_E),
                             decimalPart(key, OSSL_PKEY_PARAM_RSA_D), decimalPart(key, OSSL_PKEY_PARAM_RSA_FACTOR1),
                             decimalPart(key, OSSL_PKEY_PARAM_RSA_FACTOR2) };
            EVP_PKEY_free(key);
            return result;
        }();
        return parts;
    }

    // A block below the modulus, as the login prepares it: leading zero byte.
    std::vector<uint8_t> sampleBlock(size_t size)
    {
        std::vector<uint8_t> block(size);
        for (size_t i = 1; i < size; ++i)
            block[i] = static_cast<uint8_t>(i * 7 + 3);
        return block;
    }

    std::string textbookEncrypt(const RsaParts& key, const std::vector<uint8_t>& block)
    {
        BIGNUM *n = nullptr, *e = nullptr;
        BN_dec2bn(&n, key.n.c_str());
        BN_dec2bn(&e, key.e.c_str());
        BIGNUM* m = BN_bin2bn(block.data(), static_cast<int>(block.size()), nullptr);
        BIGNUM* c = BN_new();
        BN_CTX* context = BN_CTX_new();
        BN_mod_exp(c, m, e, n, context);
        std::vector<uint8_t> out(block.size());
        BN_bn2binpad(c, out.data(), static_cast<int>(out.size()));
        BN_CTX_free(context);
        BN_free(n), BN_free(e), BN_free(m), BN_free(c);
        return std::string(out.begin(), out.end());
    }
}

TEST(CryptRsa, NothingHappensBeforeAKeyIsSet)
{
    Crypt crypt;
    EXPECT_EQ(crypt.rsaGetSize(), 0);
    std::vector<uint8_t> block = sampleBlock(128);
    const auto original = block;
    EXPECT_FALSE(crypt.rsaEncrypt(block.data(), block.size()));
    EXPECT_FALSE(crypt.rsaDecrypt(block.data(), block.size()));
    EXPECT_FALSE(crypt.rsaEncrypt(nullptr, 0));
    EXPECT_EQ(block, original);

    // A private exponent without modulus and exponent is refused, as OpenSSL does.
    const RsaParts& key = testKey();
    crypt.rsaSetPrivateKey(key.p, key.q, key.d);
    EXPECT_EQ(crypt.rsaGetSize(), 0);
    crypt.rsaSetPublicKey(key.n, key.e);
    EXPECT_TRUE(crypt.rsaEncrypt(block.data(), block.size()));
    EXPECT_FALSE(crypt.rsaDecrypt(block.data(), block.size()));
}

TEST(CryptRsa, RawEncryptThenDecrypt)
{
    const RsaParts& key = testKey();
    Crypt crypt;
    crypt.rsaSetPublicKey(key.n, key.e);
    ASSERT_EQ(crypt.rsaGetSize(), 128);

    const std::vector<uint8_t> plain = sampleBlock(128);
    std::vector<uint8_t> block = plain;
    ASSERT_TRUE(crypt.rsaEncrypt(block.data(), block.size()));
    EXPECT_EQ(std::string(block.begin(), block.end()), textbookEncrypt(key, plain));
    EXPECT_FALSE(crypt.rsaDecrypt(block.data(), block.size()));  // no private exponent yet

    crypt.rsaSetPrivateKey(key.p, key.q, key.d);
    ASSERT_TRUE(crypt.rsaDecrypt(block.data(), block.size()));
    EXPECT_EQ(block, plain);
}

TEST(CryptRsa, PrivateKeyWorksWithoutUsableFactors)
{
    const RsaParts& key = testKey();
    for (const auto& [p, q] : { std::pair{ "x", "y" }, std::pair{ "1", "1" }, std::pair{ "4", "2" } }) {
        Crypt crypt;
        crypt.rsaSetPublicKey(key.n, key.e);
        crypt.rsaSetPrivateKey(p, q, key.d);
        std::vector<uint8_t> block = sampleBlock(128);
        ASSERT_TRUE(crypt.rsaEncrypt(block.data(), block.size())) << p;
        ASSERT_TRUE(crypt.rsaDecrypt(block.data(), block.size())) << p;
        EXPECT_EQ(block, sampleBlock(128)) << p;
    }
}

TEST(CryptRsa, RefusedBlocksStayUntouched)
{
    const RsaParts& key = testKey();
    Crypt crypt;
    crypt.rsaSetPublicKey(key.n, key.e);
    crypt.rsaSetPrivateKey(key.p, key.q, key.d);

    for (const size_t size : { size_t{ 127 }, size_t{ 129 }, size_t{ 1 } }) {
        std::vector<uint8_t> block = sampleBlock(size);
        EXPECT_FALSE(crypt.rsaEncrypt(block.data(), block.size())) << size;
        EXPECT_FALSE(crypt.rsaDecrypt(block.data(), block.size())) << size;
        EXPECT_EQ(block, sampleBlock(size));
    }
    // Not below the modulus.
    std::vector<uint8_t> block(128, 0xFF);
    EXPECT_FALSE(crypt.rsaEncrypt(block.data(), block.size()));
    EXPECT_FALSE(crypt.rsaDecrypt(block.data(), block.size()));
    EXPECT_EQ(block, std::vector<uint8_t>(128, 0xFF));
}

TEST(CryptRsa, MalformedPartsAreIgnored)
{
    const RsaParts& key = testKey();
    const char* malformed[] = { "", "-", "+65537", " 65537", "65537 ", "0x10001", "12a", "1.5" };
    for (const char* text : malformed) {
        Crypt crypt;
        crypt.rsaSetPublicKey(text, key.e);
        EXPECT_EQ(crypt.rsaGetSize(), 0) << text;
        crypt.rsaSetPublicKey(key.n, text);
        EXPECT_EQ(crypt.rsaGetSize(), 0) << text;
    }

    // An absent part keeps the earlier one.
    Crypt crypt;
    crypt.rsaSetPublicKey(key.n, key.e);
    crypt.rsaSetPublicKey("bad", "also bad");
    EXPECT_EQ(crypt.rsaGetSize(), 128);
    crypt.rsaSetPublicKey(key.n, "bad");
    EXPECT_EQ(crypt.rsaGetSize(), 128);

    // Negative, zero or oversized numbers never form a key.
    for (const std::string& n : { "-" + key.n, std::string("0"), std::string(6000, '9') }) {
        Crypt other;
        other.rsaSetPublicKey(n, key.e);
        std::vector<uint8_t> block = sampleBlock(128);
        EXPECT_EQ(other.rsaGetSize(), 0) << n.size();
        EXPECT_FALSE(other.rsaEncrypt(block.data(), block.size()));
    }
}
