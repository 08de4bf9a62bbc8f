#pragma once

#include <map>
#include <string>
#include <string_view>

#include <framework/html/htmlstyleentry.h>

class HtmlNode;

// The style data of elements: inherited values travelling down the tree and
// the small helpers of the style code.
namespace htmlstyle
{
    // Records `value` as handed down by `node` and gives it to each descendant
    // whose entry may take it (`canInherit`); an own or important value stops
    // it for the whole subtree below. Walks with an explicit stack.
    void propagateInheritedStyle(std::string_view origin, HtmlNode& node, const std::string& bucket,
                                 const std::string& property, const std::string& value);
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
