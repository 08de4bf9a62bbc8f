#pragma once

#include <cstddef>
#include <string_view>

// The steps the CSS readers share to pass over quoted strings and nested
// groups without looking inside them.
namespace css::scanner
{
    // From an opening quote at `i`, the position just after its closing one
    // (or the end); a backslash escapes the character after it.
    size_t skipQuoted(std::string_view text, size_t i);

    // From the opening character `open` at `i`, the position of the `close`
    // that matches it, or npos. Quoted strings are passed over, and with
    // `escapes` so is the character after each backslash.
    size_t findClosing(std::string_view text, size_t i, char open, char close, bool escapes);

    // How deeply a left-to-right read stands in parentheses, brackets and braces.
    struct Nesting
    {
        int parentheses{ 0 };
        int brackets{ 0 };
        int braces{ 0 };

        void count(char c)
        {
            parentheses += c == '(' ? 1 : c == ')' ? -1 : 0;
            brackets += c == '[' ? 1 : c == ']' ? -1 : 0;
            braces += c == '{' ? 1 : c == '}' ? -1 : 0;
        }
        // Inside parentheses or brackets (braces aside).
        bool inGroup() const { return parentheses != 0 || brackets != 0; }
        bool inAny() const { return inGroup() || braces != 0; }
    };
}
