// The UTF-8, Latin-1 and UTF-16 converters on arbitrary bytes, with the round
// trips that must hold for well-formed input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <framework/stdext/unicode.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    const bool valid = stdext::isValidUtf8(bytes);
    const std::u16string utf16 = stdext::utf8ToUtf16(bytes);
    if (valid && stdext::utf16ToUtf8(utf16) != bytes)
        std::abort();
    if (!valid && !utf16.empty())
        std::abort();

    const std::string latin1 = stdext::utf8ToLatin1(bytes);
    if (!valid && !latin1.empty())
        std::abort();

    // Any bytes are Latin-1 text; the kept characters survive the round trip.
    const std::string utf8 = stdext::latin1ToUtf8(bytes);
    if (!stdext::isValidUtf8(utf8))
        std::abort();
    if (stdext::utf8ToLatin1(utf8) != stdext::utf16ToLatin1(stdext::latin1ToUtf16(bytes)))
        std::abort();

    // The bytes taken as 16-bit units: may hold unpaired surrogates.
    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * sizeof(char16_t));
    const std::string fromUnits = stdext::utf16ToUtf8(units);
    if (!fromUnits.empty() && stdext::utf8ToUtf16(fromUnits) != units)
        std::abort();
    return 0;
}
