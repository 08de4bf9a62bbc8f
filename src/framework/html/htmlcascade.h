#pragma once

#include <string>

#include <absl/container/flat_hash_set.h>

#include <framework/html/cssstylesheet.h>

class HtmlCascadeTargets;
class HtmlInheritance;
class HtmlNode;
class UIWidget;

// Which declarations reach an element and which one wins. There is no
// specificity: the order rules are applied in, "!important", the universal
// selector and the fixed rank of the attribute sources decide.
namespace htmlcascade
{
    // Applies one sheet to the elements below the root that have a widget and
    // are not styled yet, and gives out the inherited values at once.
    void applyStyleSheet(HtmlNode& root, const css::StyleSheet& sheet);
    // The same, leaving the inherited values with `inheritance` to give out later.
    void applyStyleSheet(HtmlNode& root, const css::StyleSheet& sheet, HtmlInheritance& inheritance);
    // The same on targets found beforehand below that root, for several sheets in a row.
    void applyStyleSheet(HtmlNode& root, const css::StyleSheet& sheet, HtmlInheritance& inheritance, const HtmlCascadeTargets& targets);
    void applyRuleDeclaration(HtmlNode& element, const std::string& bucket, const css::Declaration& declaration, bool universal,
                              HtmlInheritance& inheritance);
    // Fills the element's attribute styles from old HTML attributes ("width",
    // "bgcolor", "align", ...); returns the attribute names it consumed.
    absl::flat_hash_set<std::string> applyPresentationalAttributes(UIWidget& widget, HtmlNode& element, HtmlInheritance& inheritance);
}
