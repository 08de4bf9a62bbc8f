#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cryptkeysource.h"
#include "rsakey.h"
#include "uuid.h"

// The program's cryptographic helpers: UUIDs, the machine identity, a light
// obfuscation of short texts (encrypt/decrypt are not real encryption: the
// key is derived from names anyone on the machine can read), raw RSA for the
// game messages, CRC-32, SHA-256 and base64.
class Crypt
{
public:
    // Stands in for the machine UUID when the machine UUID itself is
    // encrypted. Texts stored with one value cannot be read with another.
    static constexpr std::string_view DefaultKeyNamespace = "fa15311b-f2bf-4e63-bd41-b9b36f4dabe2";

    Crypt();

    std::string base64Encode(std::string_view bytes) const;
    // Empty for text that is not strict base64.
    std::string base64Decode(std::string_view text) const;
    static void xorCrypt(std::string& buffer, std::string_view key);

    std::string genUUID() const;
    bool setMachineUUID(std::string_view encrypted);
    std::string getMachineUUID();

    std::string encrypt(std::string_view text, bool useMachineUUID) const;
    std::string decrypt(std::string_view text, bool useMachineUUID) const;
    std::string getCryptKey(bool useMachineUUID) const;

    // A setting: false (and unchanged) when the text is not a UUID.
    bool setKeyNamespace(std::string_view uuidText);
    std::string getKeyNamespace() const { return m_keyNamespace.toString(); }

    void setKeySource(CryptKeySource source) { m_keySource = std::move(source); }

    void rsaSetPublicKey(std::string_view n, std::string_view e) { m_rsa.setPublicKey(n, e); }
    void rsaSetPrivateKey(std::string_view p, std::string_view q, std::string_view d) { m_rsa.setPrivateKey(p, q, d); }
    bool rsaEncrypt(uint8_t* buffer, size_t size) const { return m_rsa.encrypt(buffer, size); }
    bool rsaDecrypt(uint8_t* buffer, size_t size) const { return m_rsa.decrypt(buffer, size); }
    int rsaGetSize() const { return m_rsa.getSize(); }

    std::string crc32(std::string_view text, bool upperCase) const;
    // 64 lowercase hexadecimal digits, empty when OpenSSL fails.
    std::string sha256(std::string_view text) const;

private:
    Uuid m_machineUuid;
    RsaKey m_rsa;
    Uuid m_keyNamespace;
    CryptKeySource m_keySource;
};

extern Crypt g_crypt;
