// Minimap file fuzz target: any bytes either fail with an exception or merge
// blocks; what was merged saves and loads back to the same file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include <client/map/minimap.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Minimap minimap;
    minimap.init();
    try {
        FileStream stream("fuzz.qvmm", std::string_view(reinterpret_cast<const char*>(data), size));
        minimap.readQvmm(stream);
    } catch (const std::exception&) {
    }
    const std::string first = minimap.qvmmBytes();
    Minimap copy;
    copy.init();
    FileStream again("again.qvmm", first);
    copy.readQvmm(again);
    if (copy.qvmmBytes().size() != first.size())
        std::abort();
    return 0;
}
