#include "storecategorytree.h"

#include <cstdint>
#include <string_view>
#include <utility>

#include <absl/container/flat_hash_map.h>

namespace
{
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
    // The categories of each parent name, in wire order, and how often each
    // name is still to be listed as a top-level category.
    absl::flat_hash_map<std::string_view, std::vector<uint32_t>> children;
    absl::flat_hash_map<std::string_view, uint32_t> listingsLeft;
    children.reserve(categories.size());
    for (uint32_t i = 0; i < categories.size(); ++i) {
        children[categories[i].parent].push_back(i);
        if (categories[i].parent.empty())
            ++listingsLeft[categories[i].name];
    }

    const auto childrenOf = [&](const StoreCategory& category) -> const std::vector<uint32_t>* {
        const auto found = children.find(category.name);
        return found == children.end() ? nullptr : &found->second;
    };

    size_t entries = 0;
    size_t nested = 0;
    for (const StoreCategory& category : categories) {
        if (!category.parent.empty())
            continue;
        const auto* group = childrenOf(category);
        const size_t size = group ? group->size() : 0;
        entries += 1 + size;
        nested += size;
    }
    if (entries + nested > MaxArrangedCategories)
        return std::nullopt;

    std::vector<StoreCategory> arranged;
    arranged.reserve(entries);
    for (const StoreCategory& category : categories) {
        if (!category.parent.empty())
            continue;
        const auto* group = childrenOf(category);
        StoreCategory top = category;
        if (group) {
            top.subCategories.reserve(group->size());
            for (const uint32_t index : *group)
                top.subCategories.push_back(categories[index]);
        }
        const bool lastListing = --listingsLeft[category.name] == 0;
        arranged.push_back(std::move(top));
        if (!group)
            continue;
        // A top-level child (a parent named "") stays whole for its own listing.
        for (const uint32_t index : *group) {
            StoreCategory& child = categories[index];
            arranged.push_back(lastListing && !child.parent.empty() ? takeChild(child) : child);
        }
    }
    return arranged;
}
