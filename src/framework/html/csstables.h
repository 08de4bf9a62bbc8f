#pragma once

#include <string_view>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

namespace css
{
    // Attribute of an "img" element -> the widget style property it sets.
    const absl::flat_hash_map<std::string_view, std::string_view>& imageAttributeProperties();
    // Properties that pass from a parent element to its children.
    const absl::flat_hash_set<std::string_view>& inheritedProperties();

    // The style property name an attribute of the element takes: mapped for
    // "img", unchanged otherwise.
    std::string_view attributePropertyName(std::string_view tag, std::string_view attribute);
    // One leading "*" (the deferred form of a property) is ignored.
    bool isInheritedProperty(std::string_view property);
}
