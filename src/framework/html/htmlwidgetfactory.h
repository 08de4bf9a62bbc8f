#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include <framework/html/htmlnode.h>
#include <framework/ui/uideclarations.h>

// One widget per element and text node below a document's "html" element,
// created by style name under the widget of the parent node. Template nodes
// ("*for") and the options of a "select" go to the parent's scripts instead.
namespace htmlwidgetfactory
{
    using RadioGroups = absl::flat_hash_map<std::string, UIWidgetPtr>;

    // Appends every widget it makes to `created`, parents before children.
    UIWidgetPtr createHtmlWidget(const HtmlNodePtr& node, const UIWidgetPtr& parent, uint32_t documentId, const std::string& moduleName,
                                 std::vector<UIWidgetPtr>& created);
    std::string htmlTagToStyleName(const HtmlNode& node);
    // Whether the style "UIHTML", which every element without a style of its
    // own is made from, names a class that scripts can create.
    bool canCreateGenericWidgets();
    // Whether a parsed document or fragment holds anything to make widgets of.
    bool hasHtmlContent(const HtmlNode& root);
    bool shouldCreateWidget(HtmlNode& node, const UIWidgetPtr& parent, const std::string& moduleName);
    void joinRadioGroup(HtmlNode& node, RadioGroups& groups);
}
