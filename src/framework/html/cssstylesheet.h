#pragma once

#include <string>
#include <vector>

// The parsed form of CSS text as the cascade applies it.
namespace css
{
    // A widget-state pseudo-class taken out of a selector.
    struct StateCondition
    {
        std::string name; // lower-cased
        bool negated{ false };
    };

    struct Declaration
    {
        std::string property; // lower-cased, a leading "--" removed
        std::string value;    // trimmed, without "!important"
        bool important{ false };
    };

    struct Rule
    {
        // One per comma-separated selector, state pseudo-classes removed ("*" when nothing remains).
        std::vector<std::string> selectors;
        // Per selector, its state pseudo-classes in text order.
        std::vector<std::vector<StateCondition>> states;
        std::vector<Declaration> declarations;
        int order{ 0 };
    };

    struct StyleSheet
    {
        std::vector<Rule> rules;
    };
}
