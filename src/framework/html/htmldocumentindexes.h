#pragma once

#include <memory>
#include <string>
#include <vector>

#include <absl/container/flat_hash_map.h>

class HtmlNode;

// The lookups a document root keeps for its whole tree. Entries are weak: a
// reader skips those whose node is gone.
struct HtmlDocumentIndexes
{
    using IdIndex = absl::flat_hash_map<std::string, std::weak_ptr<HtmlNode>>;
    using ListIndex = absl::flat_hash_map<std::string, std::vector<std::weak_ptr<HtmlNode>>>;

    IdIndex ids;
    ListIndex classes;
    // Keyed by the lower-cased tag; "root" is never listed.
    ListIndex tags;
};
