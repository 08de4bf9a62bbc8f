#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include <client/game/records/storerecords.h>

// The store's category list as the scripts get it: each top-level category
// (empty parent), in wire order, holding every category whose parent is its
// name, followed by those same categories as entries of their own. A
// category whose parent names no top-level category is left out. Children
// are found by their parent's name in one pass over the list.
//
// Only top-level categories that share a name repeat their children; none
// when the result would hold more than MaxArrangedCategories entries, nested
// ones counted, which no list of distinct names reaches.
constexpr size_t MaxArrangedCategories = 2 * 65535;

std::optional<std::vector<StoreCategory>> arrangeStoreCategories(std::vector<StoreCategory> categories);
