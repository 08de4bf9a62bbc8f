// Appearances files through the catalogue loader. The first byte picks the
// features the loader follows (with the overlay, the file also goes through
// the item-flag overlay); the rest is the file. What loads keeps the
// thing types' shape: each at the entry of its id, and a sprite list that
// holds exactly one id per frame of its layout.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <google/protobuf/stubs/logging.h>

#include <client/base/gamefeatures.h>
#include <client/things/catalogueloader.h>
#include <framework/stdext/exception.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The runtime's own complaints (text that is not UTF-8) are not findings.
    static const bool quiet = (google::protobuf::SetLogHandler(nullptr), true);
    (void)quiet;
    static const ThingTypePtr nullType = std::make_shared<ThingType>();
    // A sheet of 32 × 32 sprites and one of 64 × 64, so frame sizes are looked up.
    static const std::vector<SpriteSheetPtr> sheets = {
        std::make_shared<SpriteSheet>(1, 144, 0, "a"), std::make_shared<SpriteSheet>(145, 180, 3, "b")
    };

    g_gameFeatures.setFeature(Bsq::GameDatWithAppearances, data[0] & 1);
    g_gameFeatures.setFeature(Bsq::GameProficiency, data[0] & 2);
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 1) {
        // The overlay adds flags to the thing-data file's items; ids past them name none.
        static const ThingTypePtr item = std::make_shared<ThingType>();
        try {
            CatalogueLoader::overlayItemFlags(bytes, [](uint32_t id) { return id >= 100 && id < 200 ? item.get() : nullptr; });
        } catch (const stdext::exception&) {
        }
    }
    CatalogueLoader::ThingTypeLists lists;
    try {
        lists = CatalogueLoader::readThingTypes(bytes, sheets, nullType);
    } catch (const stdext::exception&) {
        return 0;
    }
    for (size_t category = 0; category < ThingLastCategory; ++category) {
        for (size_t id = 0; id < lists[category].size(); ++id) {
            const ThingType& type = *lists[category][id];
            if (type.isNull())
                continue;
            const size_t sprites = type.getSprites().size();
            const size_t frame = size_t{ type.getLayers() } * type.getNumPatternX() * type.getNumPatternY() * type.getNumPatternZ();
            if (type.getId() != id || sprites > ThingType::MaxSprites || (sprites > 0 && (frame == 0 || sprites % frame != 0)))
                __builtin_trap();
            // Without a moving animator the phase count is the whole one.
            if (sprites > 0 && !type.getAnimator() && frame * type.getAnimationPhases() != sprites)
                __builtin_trap();
        }
    }
    return 0;
}
