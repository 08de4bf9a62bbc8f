#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <framework/core/base64.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    // As text: a decoded result re-encodes to the same length.
    if (const auto decoded = Base64::decode(input)) {
        if (Base64::encode(*decoded).size() != input.size())
            __builtin_trap();
    }

    // As bytes: encoding always round-trips.
    const std::string encoded = Base64::encode(input);
    const auto back = Base64::decode(encoded);
    if (!back || *back != input)
        __builtin_trap();
    return 0;
}
