#pragma once

#include <string_view>

// Checks made on JSON text from outside before it is parsed: the parsed
// value's destruction and writing recurse, so nesting is capped first.
class JsonLimits
{
public:
    // True when no array or object in the text nests deeper than `maxDepth`.
    static bool depthWithin(std::string_view text, int maxDepth);
};
