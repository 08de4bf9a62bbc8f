// RSA keys from decimal texts (the game's key settings): five lines give the
// modulus, the public exponent, the two primes and the private exponent. A
// text that is no decimal number keeps the earlier part, and whatever key
// results encrypts and decrypts whole blocks without a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <framework/core/rsakey.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string_view parts[5];
    for (std::string_view& part : parts) {
        const size_t end = std::min(text.find('\n'), text.size());
        part = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
    }

    RsaKey key;
    key.setPublicKey(parts[0], parts[1]);
    key.setPrivateKey(parts[2], parts[3], parts[4]);
    const int blockSize = key.getSize();
    if (blockSize < 0)
        __builtin_trap();
    if (blockSize == 0 || blockSize > 1024)
        return 0;
    std::vector<uint8_t> block(static_cast<size_t>(blockSize), 0);
    block.back() = 2;
    (void)key.encrypt(block.data(), block.size());
    (void)key.decrypt(block.data(), block.size());
    // A block of the wrong size is refused, never read past.
    (void)key.decrypt(block.data(), block.size() - 1);
    return 0;
}
