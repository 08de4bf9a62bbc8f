#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>

#include <client/protocol/storecategorytree.h>

// 65,535 store categories, as the largest category message lists them,
// arranged into the scripts' two-level list, against the floor: the same
// list grouped by parent name in a hash map, each category copied into its
// group (target: within 2 times). Each side keeps its last result while it
// makes the next, and frees it untimed.
namespace
{
    constexpr int Categories = 65535;
    constexpr int Children = 8; // of each top-level category

    // Every ninth category is top-level, the eight after it its children;
    // each has one icon, as store categories do.
    std::vector<StoreCategory> storeCategories()
    {
        std::vector<StoreCategory> categories;
        categories.reserve(Categories);
        std::string parent;
        for (int i = 0; i < Categories; ++i) {
            StoreCategory category;
            category.name = "Category " + std::to_string(i);
            category.icons.push_back("icon-" + std::to_string(i % 50) + ".png");
            if (i % (Children + 1) == 0)
                parent = category.name;
            else
                category.parent = parent;
            categories.push_back(std::move(category));
        }
        return categories;
    }

    void BM_StoreCategoriesArranged(benchmark::State& state)
    {
        const auto categories = storeCategories();
        // The scripts hold the last list while the next one arrives, so the
        // older one is freed after the new one is made (and untimed), as in
        // the floor: neither side measures the kernel's fresh pages alone.
        std::optional<std::vector<StoreCategory>> held;
        for (auto _ : state) {
            // The parser hands over the list it read; the copy is not timed.
            state.PauseTiming();
            std::vector<StoreCategory> read = categories;
            state.ResumeTiming();
            auto arranged = arrangeStoreCategories(std::move(read));
            benchmark::DoNotOptimize(arranged->data());
            state.PauseTiming();
            held = std::move(arranged);
            state.ResumeTiming();
        }
        state.SetItemsProcessed(state.iterations() * Categories);
        state.counters["target_ratio"] = 2.0;
    }

    void BM_StoreCategoriesArranged_Baseline(benchmark::State& state)
    {
        const auto categories = storeCategories();
        using Groups = absl::flat_hash_map<std::string_view, std::vector<StoreCategory>>;
        Groups held;
        for (auto _ : state) {
            Groups groups;
            groups.reserve(categories.size());
            for (const StoreCategory& category : categories)
                groups[category.parent].push_back(category);
            benchmark::DoNotOptimize(groups.size());
            state.PauseTiming();
            held = std::move(groups);
            groups = Groups();
            state.ResumeTiming();
        }
        state.SetItemsProcessed(state.iterations() * Categories);
    }
}

BENCHMARK(BM_StoreCategoriesArranged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreCategoriesArranged_Baseline)->Unit(benchmark::kMillisecond);
