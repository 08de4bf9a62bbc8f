#pragma once

#include <string_view>

#include <absl/container/flat_hash_set.h>

namespace html
{
    // Elements with no content and no closing tag.
    const absl::flat_hash_set<std::string_view>& voidElements();
    // Elements whose start closes an open "p".
    const absl::flat_hash_set<std::string_view>& blockElements();

    bool isVoidElement(std::string_view tag);
    bool isBlockElement(std::string_view tag);
}
