#pragma once

#include <string>
#include <string_view>

// Renames an HTML attribute to the style property the element's widget reads:
// the renames that hold for every element, then the "img" attribute table.
// Comparisons are exact and case-sensitive.
void translateAttributeName(std::string_view styleName, std::string_view tagName, std::string& attributeName);
