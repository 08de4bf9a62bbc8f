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
    // Elements whose content is their own text: "script", "style", "title",
    // "textarea" and "option".
    bool isRawTextTag(std::string_view tag);
    // Of those, the ones whose content is never decoded nor escaped.
    bool isLiteralTextTag(std::string_view tag);
}
