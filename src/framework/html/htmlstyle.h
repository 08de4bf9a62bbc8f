#pragma once

#include <map>
#include <string>
#include <string_view>

#include <framework/html/htmlstyleentry.h>

class HtmlNode;

// The small helpers of the style code.
namespace htmlstyle
{
    // An inherited value replaces one from "*" or one itself inherited, never an important one.
    bool canInherit(const HtmlStyleEntry& entry);
    // Adds the "name: value" declarations of a "style" attribute; the last one wins.
    void parseStyleAttribute(std::string_view text, std::map<std::string, std::string>& declarations);
    // A trimmed text of digits only gets "px".
    std::string withPxUnit(std::string_view text);
    // The nearest enclosing "table" element above the node, or null.
    HtmlNode* findTableAncestor(const HtmlNode& node);
    // "h1" to "h6".
    bool isHeadingTag(std::string_view name);
}
