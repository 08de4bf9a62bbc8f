#include "crypt.h"

#include <framework/core/initorder.h>

#include <memory>

#include <fmt/format.h>
#include <openssl/evp.h>
#include <zlib.h>

#include "base64.h"

Crypt g_crypt BRISQUEL_INIT_ORDER(InitOrder::Crypt);

namespace
{
    std::string callHook(const std::function<std::string()>& hook)
    {
        return hook ? hook() : std::string();
    }

    uint32_t adler32Of(std::string_view bytes)
    {
        const uLong start = adler32_z(0, nullptr, 0);
        return static_cast<uint32_t>(adler32_z(start, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
    }

    struct DigestContextFree
    {
        void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    };
}

Crypt::Crypt()
    : m_keyNamespace(*Uuid::fromString(DefaultKeyNamespace))
    , m_keySource(CryptKeySource::linuxDefaults())
{}

std::string Crypt::base64Encode(std::string_view bytes) const
{
    return Base64::encode(bytes);
}

std::string Crypt::base64Decode(std::string_view text) const
{
    return Base64::decode(text).value_or(std::string());
}

void Crypt::xorCrypt(std::string& buffer, std::string_view key)
{
    if (key.empty())
        return;
    for (size_t i = 0; i < buffer.size(); ++i)
        buffer[i] = static_cast<char>(buffer[i] ^ key[i % key.size()]);
}

std::string Crypt::genUUID() const
{
    return Uuid::random().toString();
}

bool Crypt::setMachineUUID(std::string_view encrypted)
{
    const std::string plain = decrypt(encrypted, false);
    if (plain.size() != 36)
        return false;
    // A 36-character text that is not a UUID is refused like any other.
    const std::optional<Uuid> uuid = Uuid::fromString(plain);
    if (!uuid)
        return false;
    m_machineUuid = *uuid;
    return true;
}

std::string Crypt::getMachineUUID()
{
    if (m_machineUuid.isNil())
        m_machineUuid = Uuid::random();
    return encrypt(m_machineUuid.toString(), false);
}

std::string Crypt::getCryptKey(bool useMachineUUID) const
{
    const Uuid& nameSpace = useMachineUUID ? m_machineUuid : m_keyNamespace;
    const std::string name = callHook(m_keySource.compactName) + callHook(m_keySource.cpuName)
        + callHook(m_keySource.osName) + callHook(m_keySource.userDir);
    const Uuid::Bytes uuid = Uuid::nameBased(nameSpace, name).bytes();

    // The two halves folded into one 64-bit value, least significant byte first.
    std::string key(8, '\0');
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<char>(uuid[15 - i] ^ uuid[7 - i]);
    return key;
}

std::string Crypt::encrypt(std::string_view text, bool useMachineUUID) const
{
    const uint32_t check = adler32Of(text);
    std::string buffer;
    buffer.reserve(text.size() + 4);
    for (int shift = 0; shift < 32; shift += 8)
        buffer += static_cast<char>(check >> shift & 0xFF);
    buffer += text;
    xorCrypt(buffer, getCryptKey(useMachineUUID));
    return base64Encode(buffer);
}

std::string Crypt::decrypt(std::string_view text, bool useMachineUUID) const
{
    std::string buffer = base64Decode(text);
    if (buffer.size() < 4)
        return {};
    xorCrypt(buffer, getCryptKey(useMachineUUID));

    uint32_t check = 0;
    for (int i = 0; i < 4; ++i)
        check |= static_cast<uint32_t>(static_cast<uint8_t>(buffer[i])) << (8 * i);
    buffer.erase(0, 4);
    if (adler32Of(buffer) != check)
        return {};
    return buffer;
}

bool Crypt::setKeyNamespace(std::string_view uuidText)
{
    const std::optional<Uuid> uuid = Uuid::fromString(uuidText);
    if (!uuid)
        return false;
    m_keyNamespace = *uuid;
    return true;
}

std::string Crypt::crc32(std::string_view text, bool upperCase) const
{
    const uLong value = crc32_z(0, reinterpret_cast<const Bytef*>(text.data()), text.size());
    return upperCase ? fmt::format("{:X}", value) : fmt::format("{:x}", value);
}

std::string Crypt::sha256(std::string_view text) const
{
    const std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!context
        || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1
        || EVP_DigestUpdate(context.get(), text.data(), text.size()) != 1
        || EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        return {};

    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i)
        hex += fmt::format("{:02x}", digest[i]);
    return hex;
}
