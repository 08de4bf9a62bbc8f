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

namespace
{
    // What a reader of the catalogue keeps of each appearance, in plain
    // records: its flags, its light, market and map data, and each frame
    // group's layout with its sprite ids and phase durations.
    struct PlainGroup
    {
        uint32_t fixedGroup{ 0 };
        uint32_t layers{ 1 }, patternX{ 1 }, patternY{ 1 }, patternZ{ 1 };
        std::vector<uint32_t> sprites;
        std::vector<std::pair<uint32_t, uint32_t>> durations;
    };
    struct PlainType
    {
        uint32_t id{ 0 };
        bool take{ false };
        uint32_t waypoints{ 0 }, lightBrightness{ 0 }, lightColor{ 0 }, automapColor{ 0 };
        uint32_t marketCategory{ 0 }, tradeAs{ 0 }, showAs{ 0 };
        std::string name, marketName;
        std::vector<PlainGroup> groups;
    };
    struct PlainSheet
    {
        std::string file;
        int64_t firstId{ 0 }, lastId{ 0 };
    };

    std::string readWhole(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    PlainType plainType(const appearances::Appearance& appearance)
    {
        PlainType type;
        type.id = appearance.id();
        type.name = appearance.name();
        const appearances::AppearanceFlags& flags = appearance.flags();
        type.take = flags.take();
        type.waypoints = flags.bank().waypoints();
        type.lightBrightness = flags.light().brightness();
        type.lightColor = flags.light().color();
        type.automapColor = flags.automap().color();
        type.marketCategory = flags.market().category();
        type.tradeAs = flags.market().trade_as_object_id();
        type.showAs = flags.market().show_as_object_id();
        type.marketName = flags.market().name();
        for (const appearances::FrameGroup& group : appearance.frame_group()) {
            PlainGroup& plain = type.groups.emplace_back();
            const appearances::SpriteInfo& info = group.sprite_info();
            plain.fixedGroup = group.fixed_frame_group();
            plain.layers = info.layers();
            plain.patternX = info.pattern_width();
            plain.patternY = info.pattern_height();
            plain.patternZ = info.pattern_depth();
            plain.sprites.assign(info.sprite_id().begin(), info.sprite_id().end());
            for (const appearances::SpritePhase& phase : info.animation().sprite_phase())
                plain.durations.emplace_back(phase.duration_min(), phase.duration_max());
        }
        return type;
    }

    // The whole load by hand: the hash and the index read and parsed, each
    // sheet looked for, the appearances read and parsed into an arena and
    // each one copied into its category's list at its id.
    bool loadByHand(const std::filesystem::path& folder, std::vector<PlainSheet>& sheets, std::array<std::vector<PlainType>, 4>& types)
    {
        const std::string hash = readWhole(folder / "assets.json.sha256");
        benchmark::DoNotOptimize(hash.data());
        const nlohmann::json index = nlohmann::json::parse(readWhole(folder / "catalog-content.json"));
        sheets.clear();
        std::string appearancesFile;
        for (const nlohmann::json& entry : index) {
            const std::string& kind = entry.at("type").get_ref<const std::string&>();
            if (kind == "appearances")
                appearancesFile = entry.at("file").get<std::string>();
            else if (kind == "sprite")
                sheets.push_back({ entry.at("file").get<std::string>(), entry.at("firstspriteid").get<int64_t>(), entry.at("lastspriteid").get<int64_t>() });
        }
        for (const PlainSheet& sheet : sheets)
            if (!std::filesystem::exists(folder / sheet.file))
                return false;
        const std::string bytes = readWhole(folder / appearancesFile);
        google::protobuf::ArenaOptions options;
        options.start_block_size = 64 * 1024;
        options.max_block_size = 4 * 1024 * 1024;
        google::protobuf::Arena arena(options);
        auto* catalogue = google::protobuf::Arena::CreateMessage<appearances::Appearances>(&arena);
        if (!catalogue->ParseFromString(bytes))
            return false;
        const std::array<const google::protobuf::RepeatedPtrField<appearances::Appearance>*, 4> lists = {
            &catalogue->object(), &catalogue->outfit(), &catalogue->effect(), &catalogue->missile()
        };
        for (size_t category = 0; category < lists.size(); ++category) {
            uint32_t highest = 0;
            for (const appearances::Appearance& appearance : *lists[category])
                highest = std::max(highest, appearance.id());
            types[category].assign(size_t{ highest } + 1, PlainType());
            for (const appearances::Appearance& appearance : *lists[category])
                types[category][appearance.id()] = plainType(appearance);
        }
        return true;
    }
}

// The same load against a second floor: the first parses the appearances
// bytes alone, and leaves out reading the files, the index and the sheets'
// presence, and keeping anything of what was parsed. This floor does the
// whole load by hand into plain records.
static void BM_CatalogueLoadWhole(benchmark::State& state)
{
    BM_CatalogueLoad(state);
}
BENCHMARK(BM_CatalogueLoadWhole)->Unit(benchmark::kMillisecond);

static void BM_CatalogueLoadWhole_Baseline(benchmark::State& state)
{
    const std::filesystem::path folder = benchFiles().work.path() / "cat";
    std::vector<PlainSheet> sheets;
    std::array<std::vector<PlainType>, 4> types;
    const benchalloc::Count allocations;
    for (auto _ : state) {
        if (!loadByHand(folder, sheets, types)) {
            state.SkipWithError("the catalogue did not load by hand");
            break;
        }
        benchmark::DoNotOptimize(types[0].data());
    }
    size_t kept = 0;
    for (const std::vector<PlainType>& list : types)
        kept += size_t(std::count_if(list.begin(), list.end(), [](const PlainType& type) { return !type.groups.empty(); }));
    if (kept != AppearanceCount || sheets.empty())
        state.SkipWithError("the load by hand kept other appearances than the catalogue's");
    state.counters["allocs_per_item"] = allocations.perItem(state.iterations() * AppearanceCount);
    state.SetItemsProcessed(state.iterations() * AppearanceCount);
}
BENCHMARK(BM_CatalogueLoadWhole_Baseline)->Unit(benchmark::kMillisecond);
