#include "translateattributename.h"

#include "csstables.h"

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

    if (tagName == "img")
        attributeName = std::string(css::attributePropertyName(tagName, attributeName));
}
