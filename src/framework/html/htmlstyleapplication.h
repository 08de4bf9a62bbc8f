#pragma once

#include <string>

#include <absl/container/flat_hash_map.h>

#include <framework/ui/uideclarations.h>

class HtmlInheritance;
class HtmlNode;

// Turns an element's cascade into one style node of the widget, joins radio
// inputs to their group and hands the remaining attributes to the widget's
// scripts ("__applyOrBindHtmlAttribute", then "__onHtmlProcessFinished").
// The element first takes what its ancestors hand down; what it hands down
// itself waits in `inheritance` for its children.
namespace htmlstyleapplication
{
    void applyHtmlStyles(const UIWidgetPtr& widget, HtmlNode& element, absl::flat_hash_map<std::string, UIWidgetPtr>& radioGroups,
                         const std::string& moduleName, HtmlInheritance& inheritance);
}
