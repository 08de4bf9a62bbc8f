// The strict text-to-value casts on arbitrary text; a cast that succeeds for an
// integer or a double must also succeed for the wider grammar it belongs to.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <framework/stdext/cast.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    bool truth = false;
    const bool isBool = stdext::cast(text, truth);
    if (isBool && text != "true" && text != "false")
        std::abort();

    int integer = 0;
    double real = 0;
    float single = 0;
    long long wide = 0;
    const bool isInteger = stdext::cast(text, integer);
    const bool isDouble = stdext::cast(text, real);
    if (stdext::cast(text, single) != isDouble)
        std::abort();
    if (isInteger && !isDouble)
        std::abort();
    stdext::cast(text, wide);

    try {
        stdext::castOrThrow<int>(text);
    } catch (const stdext::cast_exception&) {
        if (isInteger)
            std::abort();
    }

    std::string back;
    stdext::cast(real, back);
    stdext::cast(integer, back);
    return 0;
}
