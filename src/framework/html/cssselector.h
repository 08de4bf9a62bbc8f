#pragma once

#include <string>
#include <vector>

// The parsed form of a selector as the query engine matches it.
namespace css
{
    enum class AttributeOperator : int
    {
        Exists = 0,    // [name], and any operator text not listed here
        Equals = 1,    // =
        Includes = 2,  // ~=
        Prefix = 3,    // ^=
        Suffix = 4,    // $=
        Substring = 5, // *=
        DashMatch = 6  // |=
    };

    struct AttributeSelector
    {
        std::string name;  // lower-cased
        std::string value; // as written, without quotes
        AttributeOperator op{ AttributeOperator::Exists };
    };

    // How the element matched by the compound written to the left relates to
    // the element matched by this one.
    enum class Combinator : int
    {
        Descendant = 0,
        Child = 1,
        Adjacent = 2,
        Sibling = 3
    };

    struct CompoundSelector
    {
        std::string tag; // lower-cased; empty for any element ("*" is never stored)
        std::string id;
        std::vector<std::string> classes;
        std::vector<AttributeSelector> attributes;
        // Raw pseudo-class texts without the leading colon, case kept.
        std::vector<std::string> pseudos;
        Combinator combinator{ Combinator::Descendant };
    };

    // Compounds right to left: element 0 is the subject. Empty when the text
    // holds no compound, or nests deeper than the engine follows.
    using ComplexSelector = std::vector<CompoundSelector>;
}
