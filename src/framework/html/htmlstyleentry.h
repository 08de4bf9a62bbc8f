#pragma once

#include <string>

// One style value recorded on an element.
struct HtmlStyleEntry
{
    std::string value;
    // Empty for the element's own value; otherwise the origin handed down with it.
    std::string inheritedFrom;
    bool important{ false };
    // The declaration came from a rule whose selector is "*".
    bool fromUniversal{ false };
};
