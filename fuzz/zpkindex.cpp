#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include <client/things/zpkarchive.h>
#include <framework/core/filestream.h>

// A ZPK archive of any bytes: the index is read or refused before anything
// is sized by its counts, and each entry's image is read within the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FileStream stream("fuzz.zpk", std::string_view(reinterpret_cast<const char*>(data), size));
    ZpkArchive archive;
    try {
        if (archive.readIndex(stream) == ZpkArchive::IndexResult::BadVersion)
            return 0;
    } catch (const std::exception&) {
        return 0;
    }
    int read = 0;
    for (const auto& [id, entry] : archive.getEntries()) {
        if (++read > 8)
            break;
        try {
            archive.readImage(stream, id);
        } catch (const std::exception&) {
        }
    }
    return 0;
}
