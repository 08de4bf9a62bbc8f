#include "storecategorytree.h"

#include <cstdint>
#include <string_view>
#include <utility>

#include <absl/container/flat_hash_map.h>

namespace
{
    constexpr uint32_t None = UINT32_MAX;

    // What the list holds under one name: the categories whose parent it is,
    // linked in wire order, and how often it is still to be listed as a
    // top-level category.
    struct NameEntry
    {
        uint32_t firstChild{ None };
        uint32_t lastChild{ None };
        uint32_t children{ 0 };
        uint32_t listingsLeft{ 0 };
    };

    // The entry of its own that a child gets on its parent's last listing:
    // its parent's text stays in place, a key of the grouping.
    StoreCategory takeChild(StoreCategory& child)
    {
        StoreCategory taken;
        taken.name = std::move(child.name);
        taken.parent = child.parent;
        taken.state = child.state;
        taken.icons = std::move(child.icons);
        return taken;
    }
}

std::optional<std::vector<StoreCategory>> arrangeStoreCategories(std::vector<StoreCategory> categories)
{
    const auto count = static_cast<uint32_t>(categories.size());
    absl::flat_hash_map<std::string_view, NameEntry> names;
    std::vector<uint32_t> nextChild(count, None);
    for (uint32_t i = 0; i < count; ++i) {
        const StoreCategory& category = categories[i];
        NameEntry& parent = names[category.parent];
        if (parent.lastChild == None)
            parent.firstChild = i;
        else
            nextChild[parent.lastChild] = i;
        parent.lastChild = i;
        ++parent.children;
        if (category.parent.empty())
            ++names[category.name].listingsLeft;
    }

    size_t entries = 0;
    size_t nested = 0;
    for (const StoreCategory& category : categories) {
        if (!category.parent.empty())
            continue;
        const uint32_t children = names.find(category.name)->second.children;
        entries += 1 + children;
        nested += children;
    }
    if (entries + nested > MaxArrangedCategories)
        return std::nullopt;

    // A top-level category named "" lists every top-level one as its child:
    // then none gives its icons away.
    const auto unnamed = names.find(std::string_view());
    const bool topsAreChildren = unnamed != names.end() && unnamed->second.listingsLeft > 0;

    std::vector<StoreCategory> arranged;
    arranged.reserve(entries);
    for (StoreCategory& category : categories) {
        if (!category.parent.empty())
            continue;
        NameEntry& entry = names.find(category.name)->second;
        const bool lastListing = --entry.listingsLeft == 0;
        // Its name stays in place, a key of the grouping; its icons move on its last listing.
        StoreCategory top;
        top.name = category.name;
        top.state = category.state;
        top.icons = lastListing && !topsAreChildren ? std::move(category.icons) : category.icons;
        top.subCategories.reserve(entry.children);
        for (uint32_t child = entry.firstChild; child != None; child = nextChild[child])
            top.subCategories.push_back(categories[child]);
        arranged.push_back(std::move(top));
        // A top-level child (a parent named "") stays whole for its own listing.
        for (uint32_t child = entry.firstChild; child != None; child = nextChild[child]) {
            StoreCategory& listed = categories[child];
            arranged.push_back(lastListing && !listed.parent.empty() ? takeChild(listed) : listed);
        }
    }
    return arranged;
}
