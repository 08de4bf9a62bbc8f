// Catalogue indexes: a text is refused or gives files and sheets within the
// index's bounds.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include <client/things/catalogueindex.h>
#include <client/things/catalogueloader.h>
#include <framework/stdext/logger.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        g_logger.setLevel(Fw::LogFatal);
        return true;
    }();
    (void)quiet;

    CatalogueIndex index;
    try {
        index.parse(std::string_view(reinterpret_cast<const char*>(data), size));
        for (const char* type : { "appearances", "staticdata", "proficiencies" })
            (void)index.lastFile(type);
        for (const SpriteSheetPtr& sheet : CatalogueLoader::makeSheets(index.sheets())) {
            // Any layout is taken; each holds a whole number of sprites of the sheet.
            if (sheet->firstId < 0 || sheet->lastId < sheet->firstId ||
                int64_t{ sheet->lastId } - sheet->firstId >= sheet->getSpritesPerSheet() || sheet->getSpritesPerSheet() < 1)
                __builtin_trap();
        }
    } catch (const std::exception&) {
    }
    return 0;
}
