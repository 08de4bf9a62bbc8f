#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <framework/html/cssselector.h>

// Selector texts into their parsed form. Parsing never fails: malformed text
// gives whatever the rules make of it, and a text that holds no compound gives
// an empty selector.
namespace css
{
    // Matching recurses once per compound and once per nested pseudo-class
    // argument; texts beyond these bounds parse as empty selectors.
    constexpr int MaxSelectorNesting = 32;
    constexpr size_t MaxSelectorCompounds = 64;

    // The comma-separated parts of a list (commas inside parentheses or brackets kept).
    std::vector<std::string> splitSelectorList(std::string_view text);
    // Compounds and the combinator tokens ">", "+" and "~".
    std::vector<std::string> tokenizeSelector(std::string_view text);
    CompoundSelector parseCompoundSelector(std::string_view token);
    ComplexSelector parseSelector(std::string_view text);
}
