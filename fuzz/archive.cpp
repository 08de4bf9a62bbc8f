// Archive extraction fuzz target, into memory: whatever the bytes, every file
// read maps strictly below the destination and the caps hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <framework/core/archiveextractor.h>
#include <framework/core/safepath.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ArchiveExtractor::Limits limits;
    limits.maxEntrySize = 1 << 20;
    limits.maxTotalSize = 4 << 20;
    limits.maxEntries = 256;
    const ArchiveExtractor extractor(limits);

    for (const auto& [root, strip] : { std::pair{ "", false }, std::pair{ "top", true } }) {
        std::vector<ArchiveExtractor::File> files;
        std::string error;
        const bool ok = extractor.read(bytes, "fuzz", root, strip, files, error);
        if (!ok && (!files.empty() || error.empty()))
            std::abort();
        uint64_t total = 0;
        for (const ArchiveExtractor::File& file : files) {
            if (file.target.empty() || SafePath::relative(file.target, false).generic_string() != file.target)
                std::abort();
            if (file.data.size() > limits.maxEntrySize)
                std::abort();
            total += file.data.size();
        }
        if (total > limits.maxTotalSize || files.size() > limits.maxEntries)
            std::abort();
    }
    return 0;
}
