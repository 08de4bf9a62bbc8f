// Loading an asset catalogue of 20,000 appearances (the index, the sheets'
// presence, the appearances file and the thing types built from it) against
// the floor: parsing the same appearances bytes with the generated classes
// alone, which any reader of the catalogue does first. Target: within 1.5x.
#include <benchmark/benchmark.h>

#include <string>

#include <client/things/spriteappearances.h>
#include <client/things/thingtypemanager.h>
#include <framework/core/resourcemanager.h>

#include "allocationcounter.h"
#include "client/things/cataloguefixture.h"
#include "support/tempworkdir.h"

namespace
{
    constexpr int AppearanceCount = 20000;
    constexpr int SpritesPerSheet = 144;

    namespace appearances = brisquel::protobuf::appearances;

    // Items with the usual mix of flags, names and market data, creatures
    // with an idle and a moving group in four directions, animated effects
    // and missiles in nine directions.
    cataloguefixture::Catalogue benchCatalogue()
    {
        cataloguefixture::Catalogue catalogue;
        const int creatures = 1500, effects = 400, missiles = 100;
        const int items = AppearanceCount - creatures - effects - missiles;
        uint32_t sprite = 1;
        for (int i = 0; i < items; ++i) {
            appearances::Appearance& item = catalogue.add(*catalogue.appearances.mutable_object(), uint32_t(100 + i), sprite);
            cataloguefixture::setLayout(*item.mutable_frame_group(0), 1, i % 4 == 0 ? 4 : 1, 1, 1, i % 6 == 0 ? 3 : 1, sprite);
            sprite += uint32_t(item.frame_group(0).sprite_info().sprite_id_size());
            item.set_name("an item of the game");
            appearances::AppearanceFlags& flags = *item.mutable_flags();
            if (i % 3 == 0)
                flags.mutable_bank()->set_waypoints(150);
            if (i % 5 == 0) {
                flags.mutable_light()->set_brightness(3);
                flags.mutable_light()->set_color(215);
            }
            if (i % 7 == 0) {
                flags.mutable_market()->set_category(appearances::ITEM_CATEGORY_TOOLS);
                flags.mutable_market()->set_trade_as_object_id(uint32_t(100 + i));
                flags.mutable_market()->set_show_as_object_id(uint32_t(100 + i));
                flags.mutable_market()->set_name("an item of the game");
            }
            flags.set_take(true);
            flags.mutable_automap()->set_color(86);
        }
        for (int i = 0; i < creatures; ++i) {
            appearances::Appearance& outfit = catalogue.add(*catalogue.appearances.mutable_outfit(), uint32_t(1 + i), sprite);
            cataloguefixture::setLayout(*outfit.mutable_frame_group(0), 2, 4, 1, 1, 1, sprite);
            sprite += 8;
            appearances::FrameGroup& moving = *outfit.add_frame_group();
            moving.set_fixed_frame_group(appearances::FIXED_FRAME_GROUP_OUTFIT_MOVING);
            cataloguefixture::setLayout(moving, 2, 4, 1, 1, 8, sprite);
            sprite += 64;
        }
        for (int i = 0; i < effects + missiles; ++i) {
            const bool effect = i < effects;
            auto& list = effect ? *catalogue.appearances.mutable_effect() : *catalogue.appearances.mutable_missile();
            appearances::Appearance& thing = catalogue.add(list, uint32_t(1 + (effect ? i : i - effects)), sprite);
            cataloguefixture::setLayout(*thing.mutable_frame_group(0), 1, effect ? 1 : 3, effect ? 1 : 3, 1, effect ? 6 : 1, sprite);
            sprite += effect ? 6 : 9;
        }
        for (uint32_t first = 1; first < sprite; first += SpritesPerSheet)
            catalogue.sheets.push_back({ "sheet-" + std::to_string(first) + ".bmp.lzma", 0, first, first + SpritesPerSheet - 1, {} });
        return catalogue;
    }

    // The catalogue written once, and its appearances bytes for the floor.
    struct BenchFiles
    {
        testsupport::TempWorkDir work;
        std::string appearancesBytes;

        BenchFiles()
        {
            const cataloguefixture::Catalogue catalogue = benchCatalogue();
            catalogue.write(work.path() / "cat");
            appearancesBytes = catalogue.appearances.SerializeAsString();
        }
    };

    BenchFiles& benchFiles()
    {
        static BenchFiles files;
        return files;
    }
}

static void BM_CatalogueLoad(benchmark::State& state)
{
    BenchFiles& files = benchFiles();
    g_resources.init(nullptr);
    g_resources.addSearchPath(files.work.str(), true);
    g_things.init();
    g_spriteAppearances.init();
    const benchalloc::Count allocations;
    for (auto _ : state) {
        if (!g_things.loadAppearances("/cat/")) {
            state.SkipWithError("the catalogue did not load");
            break;
        }
        benchmark::DoNotOptimize(g_things.getThingTypes(ThingCategoryItem).data());
    }
    state.counters["allocs_per_item"] = allocations.perItem(state.iterations() * AppearanceCount);
    g_spriteAppearances.terminate();
    g_things.terminate();
    g_resources.terminate();
    state.SetItemsProcessed(state.iterations() * AppearanceCount);
    state.counters["target_ratio"] = 1.5;
}
BENCHMARK(BM_CatalogueLoad)->Unit(benchmark::kMillisecond);

static void BM_CatalogueLoad_Baseline(benchmark::State& state)
{
    const std::string& bytes = benchFiles().appearancesBytes;
    const benchalloc::Count allocations;
    for (auto _ : state) {
        appearances::Appearances catalogue;
        if (!catalogue.ParseFromString(bytes)) {
            state.SkipWithError("the appearances do not parse");
            break;
        }
        benchmark::DoNotOptimize(catalogue.object_size());
    }
    state.counters["allocs_per_item"] = allocations.perItem(state.iterations() * AppearanceCount);
    state.SetItemsProcessed(state.iterations() * AppearanceCount);
}
BENCHMARK(BM_CatalogueLoad_Baseline)->Unit(benchmark::kMillisecond);
