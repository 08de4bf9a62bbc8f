#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <framework/core/lzmadecoder.h>

// Any bytes: the decoder must answer within its bounds, and a success must
// never hand out more than the output limit.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A smaller output cap keeps each run fast; the memory cap is the real one.
    static const LzmaDecoder decoder(1 << 22, LzmaDecoder::DefaultMemoryLimit);
    std::string output = "stale";
    const bool ok = decoder.decompress(std::string_view(reinterpret_cast<const char*>(data), size), output);
    if (output.size() > decoder.getOutputLimit() || (!ok && !output.empty()))
        __builtin_trap();
    return 0;
}
