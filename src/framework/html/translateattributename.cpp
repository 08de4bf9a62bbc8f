#include "translateattributename.h"

#include <absl/container/flat_hash_map.h>

namespace
{
    // Filled during static initialisation and only read afterwards.
    const absl::flat_hash_map<std::string_view, std::string_view> imageAttributes = {
        { "offset-x", "image-offset-x" },
        { "offset-y", "image-offset-y" },
        { "offset", "image-offset" },
        { "width", "image-width" },
        { "height", "image-height" },
        { "size", "image-size" },
        { "rect", "image-rect" },
        { "clip", "image-clip" },
        { "fixed-ratio", "image-fixed-ratio" },
        { "repeated", "image-repeated" },
        { "smooth", "image-smooth" },
        { "color", "image-color" },
        { "border-top", "image-border-top" },
        { "border-right", "image-border-right" },
        { "border-bottom", "image-border-bottom" },
        { "border-left", "image-border-left" },
        { "border", "image-border" },
        { "auto-resize", "image-auto-resize" },
        { "individual-animation", "image-individual-animation" },
        { "src", "image-source" },
        { "*src", "*image-source" },
    };
}

void translateAttributeName(std::string_view styleName, std::string_view tagName, std::string& attributeName)
{
    if (attributeName == "*style")
        attributeName = "*mergeStyle";
    else if (attributeName == "*if")
        attributeName = "*condition-if";

    // Check boxes and combo boxes keep "value" as their own property.
    if (styleName != "CheckBox" && styleName != "ComboBox") {
        if (attributeName == "*value")
            attributeName = "*text";
        else if (attributeName == "value")
            attributeName = "text";
    }

    if (tagName == "img") {
        if (const auto found = imageAttributes.find(attributeName); found != imageAttributes.end())
            attributeName = found->second;
    }
}
