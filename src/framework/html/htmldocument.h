#pragma once

#include <string>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include <framework/html/cssstylesheet.h>
#include <framework/html/htmlnode.h>
#include <framework/ui/uideclarations.h>

// One loaded document: its node tree, module, style sheets and radio groups.
// A working copy with `fragment` set carries HTML added to the document later.
struct HtmlDocument
{
    HtmlNodePtr root;
    HtmlNodePtr fragment;
    std::string moduleName;
    std::vector<css::StyleSheet> styleSheets;
    absl::flat_hash_map<std::string, UIWidgetPtr> radioGroups;
};
