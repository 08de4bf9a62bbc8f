#include "csstables.h"

#include <framework/html/initorder.h>

namespace css
{
    namespace
    {
        const absl::flat_hash_map<std::string_view, std::string_view> imageAttributeMap BRISQUEL_INIT_ORDER(InitOrder::CssTables) = {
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

        const absl::flat_hash_set<std::string_view> inheritedPropertySet BRISQUEL_INIT_ORDER(InitOrder::CssTables) = {
            "color", "cursor", "direction", "font", "font-family", "font-scale", "font-size",
            "font-style", "font-variant", "font-weight", "letter-spacing", "line-height", "text-align",
            "text-indent", "text-transform", "unicode-bidi", "white-space", "word-spacing", "writing-mode",
            "hyphens", "text-lang"
        };
    }

    const absl::flat_hash_map<std::string_view, std::string_view>& imageAttributeProperties() { return imageAttributeMap; }
    const absl::flat_hash_set<std::string_view>& inheritedProperties() { return inheritedPropertySet; }

    std::string_view attributePropertyName(std::string_view tag, std::string_view attribute)
    {
        if (tag != "img")
            return attribute;
        const auto it = imageAttributeMap.find(attribute);
        return it != imageAttributeMap.end() ? it->second : attribute;
    }

    bool isInheritedProperty(std::string_view property)
    {
        if (property.starts_with('*'))
            property.remove_prefix(1);
        return inheritedPropertySet.contains(property);
    }
}
