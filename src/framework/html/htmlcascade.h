#pragma once

#include <string>

#include <absl/container/flat_hash_set.h>

#include <framework/html/cssstylesheet.h>

class HtmlNode;
class UIWidget;

// Which declarations reach an element and which one wins. There is no
// specificity: the order rules are applied in, "!important", the universal
// selector and the fixed rank of the attribute sources decide.
namespace htmlcascade
{
    // Applies one sheet to the elements below the root that have a widget and are not styled yet.
    void applyStyleSheet(HtmlNode& root, const css::StyleSheet& sheet);
    void applyRuleDeclaration(HtmlNode& element, const std::string& bucket, const css::Declaration& declaration, bool universal);
    // Fills the element's attribute styles from old HTML attributes ("width",
    // "bgcolor", "align", ...); returns the attribute names it consumed.
    absl::flat_hash_set<std::string> applyPresentationalAttributes(UIWidget& widget, HtmlNode& element);
}
