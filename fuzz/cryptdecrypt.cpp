// Texts stored obfuscated (settings, saved passwords): a text that does not
// decode to a checked payload answers empty, and every text the program
// encrypts decrypts back to itself, with either key.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <framework/core/crypt.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Crypt crypt;
    static const bool ready = [] {
        // No machine names: the key is the same on every machine and run.
        crypt.setKeySource(CryptKeySource{});
        return true;
    }();
    (void)ready;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const bool machineKey : { false, true }) {
        (void)crypt.decrypt(text, machineKey);
        if (crypt.decrypt(crypt.encrypt(text, machineKey), machineKey) != text)
            __builtin_trap();
    }
    return 0;
}
