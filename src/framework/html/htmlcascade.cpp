#include "htmlcascade.h"

#include <utility>
#include <vector>

#include <framework/html/csstables.h>
#include <framework/html/htmlcascadetargets.h>
#include <framework/html/htmlinheritance.h>
#include <framework/html/htmlnode.h>
#include <framework/html/htmlstyle.h>
#include <framework/stdext/numbers.h>
#include <framework/stdext/string.h>
#include <framework/ui/uiwidget.h>

namespace
{
    bool mayReplace(const HtmlStyleEntry& existing, const css::Declaration& declaration, bool universal)
    {
        if (!universal)
            return !existing.important || (existing.fromUniversal && declaration.important);
        if (existing.fromUniversal)
            return !(existing.important && !declaration.important);
        return declaration.important && !existing.important;
    }

    bool stopsInheritance(const css::Rule& rule)
    {
        for (const css::Declaration& declaration : rule.declarations)
            if (declaration.important && css::isInheritedProperty(declaration.property))
                return true;
        return false;
    }

    class AttributeReader
    {
    public:
        explicit AttributeReader(const HtmlNode& element) : m_element(element) {}

        // The trimmed, lower-cased value; the name is recorded when present.
        std::string read(const std::string& name, bool record = true)
        {
            if (!m_element.hasAttribute(name))
                return {};
            if (record)
                m_consumed.insert(name);
            std::string value = m_element.getAttribute(name);
            stdext::trim(value);
            stdext::tolower(value);
            return value;
        }

        absl::flat_hash_set<std::string> take() { return std::move(m_consumed); }

    private:
        const HtmlNode& m_element;
        absl::flat_hash_set<std::string> m_consumed;
    };

    std::string readOf(const HtmlNode* node, const char* name)
    {
        if (!node)
            return {};
        std::string value = node->getAttribute(name);
        stdext::trim(value);
        stdext::tolower(value);
        return value;
    }

    bool isOneOf(const std::string& value, std::initializer_list<const char*> words)
    {
        for (const char* word : words)
            if (value == word)
                return true;
        return false;
    }

    using Pairs = std::vector<std::pair<std::string, std::string>>;

    Pairs collectPresentational(const HtmlNode& element, AttributeReader& reader)
    {
        const std::string& tag = element.getTag();
        const bool table = tag == "table";
        const bool cell = tag == "td" || tag == "th";
        const bool row = tag == "tr";
        const bool image = tag == "img";
        const bool textBlock = tag == "p" || tag == "div" || htmlstyle::isHeadingTag(tag);
        Pairs pairs;
        const auto add = [&pairs](std::string property, std::string value) { pairs.emplace_back(std::move(property), std::move(value)); };

        if (table || cell) {
            if (const std::string width = reader.read("width"); !width.empty())
                add("width", htmlstyle::withPxUnit(width));
        }
        if (table || cell || row) {
            if (const std::string height = reader.read("height"); !height.empty())
                add("height", htmlstyle::withPxUnit(height));
            if (const std::string color = reader.read("bgcolor"); !color.empty())
                add("background-color", color);
        }
        const std::string align = (table || image || cell || row || textBlock) ? reader.read("align") : std::string();
        if ((table || image) && isOneOf(align, { "left", "right" }))
            add("float", align);
        if (table && align == "center") {
            add("margin-left", "auto");
            add("margin-right", "auto");
        }
        if (image && isOneOf(align, { "middle", "top", "bottom" }))
            add("vertical-align", align);
        if ((cell || row || textBlock) && isOneOf(align, { "left", "right", "center", "justify" }))
            add("text-align", align);
        if (cell || row) {
            if (const std::string valign = reader.read("valign"); !valign.empty())
                add("vertical-align", valign);
        }
        if (image) {
            for (const char* dimension : { "width", "height" }) {
                const std::string value = reader.read(dimension, false);
                if (!value.empty() && stdext::toRoundedInteger(value) > 0)
                    add(dimension, htmlstyle::withPxUnit(value));
            }
            if (const std::string hspace = reader.read("hspace"); !hspace.empty()) {
                add("margin-left", htmlstyle::withPxUnit(hspace));
                add("margin-right", htmlstyle::withPxUnit(hspace));
            }
            if (const std::string vspace = reader.read("vspace"); !vspace.empty()) {
                add("margin-top", htmlstyle::withPxUnit(vspace));
                add("margin-bottom", htmlstyle::withPxUnit(vspace));
            }
        }
        if (table) {
            reader.read("cellpadding");
            reader.read("cellspacing");
            const std::string border = reader.read("border");
            if (!border.empty() && stdext::toRoundedInteger(border) > 0) {
                add("border-width", htmlstyle::withPxUnit(border));
                add("border-color", "#808080");
            }
        }
        if (cell) {
            const HtmlNode* enclosing = htmlstyle::findTableAncestor(element);
            if (const std::string padding = readOf(enclosing, "cellpadding"); !padding.empty())
                add("padding", htmlstyle::withPxUnit(padding));
            if (const std::string border = readOf(enclosing, "border"); !border.empty() && stdext::toRoundedInteger(border) > 0) {
                add("border-width", "1px");
                add("border-color", "#808080");
            }
        }
        return pairs;
    }
}

void htmlcascade::applyStyleSheet(HtmlNode& root, const css::StyleSheet& sheet)
{
    HtmlInheritance inheritance;
    applyStyleSheet(root, sheet, inheritance);
    inheritance.giveOut(root);
}

void htmlcascade::applyStyleSheet(HtmlNode& root, const css::StyleSheet& sheet, HtmlInheritance& inheritance)
{
    applyStyleSheet(root, sheet, inheritance, HtmlCascadeTargets(root.shared_from_this()));
}

void htmlcascade::applyStyleSheet(HtmlNode& root, const css::StyleSheet& sheet, HtmlInheritance& inheritance, const HtmlCascadeTargets& targets)
{
    for (const css::Rule& rule : sheet.rules) {
        const std::string selectors = stdext::join(rule.selectors, ",");
        const bool universal = selectors == "*";
        bool hasStates = false;
        for (const auto& states : rule.states)
            hasStates = hasStates || !states.empty();
        // An important "*" value stops inheritance from then on, not what was
        // handed down before it: that is given out first.
        if (universal && stopsInheritance(rule))
            inheritance.giveOut(root);

        for (const HtmlNodePtr& element : targets.select(selectors)) {
            if (!hasStates) {
                for (const css::Declaration& declaration : rule.declarations)
                    applyRuleDeclaration(*element, "styles", declaration, universal, inheritance);
                continue;
            }
            for (const auto& states : rule.states)
                for (const css::StateCondition& state : states)
                    for (const css::Declaration& declaration : rule.declarations)
                        applyRuleDeclaration(*element, (state.negated ? "$!" : "$") + state.name, declaration, universal, inheritance);
        }
    }
}

void htmlcascade::applyRuleDeclaration(HtmlNode& element, const std::string& bucket, const css::Declaration& declaration, bool universal,
                                       HtmlInheritance& inheritance)
{
    auto& entries = element.editStyles()[bucket];
    const auto found = entries.find(declaration.property);
    if (found != entries.end() && !mayReplace(found->second, declaration, universal))
        return;
    entries[declaration.property] = HtmlStyleEntry{ declaration.value, {}, declaration.important, universal };
    if (!universal && css::isInheritedProperty(declaration.property))
        inheritance.handDown(element, element.getWidget()->getId(), bucket, declaration.property, declaration.value);
}

absl::flat_hash_set<std::string> htmlcascade::applyPresentationalAttributes(UIWidget& widget, HtmlNode& element, HtmlInheritance& inheritance)
{
    AttributeReader reader(element);
    const Pairs pairs = collectPresentational(element, reader);
    for (const auto& [property, value] : pairs) {
        if (element.getAttributeStyles().contains(property))
            continue;
        const auto bucket = element.getStyles().find("styles");
        if (bucket != element.getStyles().end()) {
            const auto entry = bucket->second.find(property);
            if (entry != bucket->second.end() && !htmlstyle::canInherit(entry->second))
                continue;
        }
        element.editAttributeStyles()[property] = value;
        if (css::isInheritedProperty(property))
            inheritance.handDown(element, widget.getId(), "styles", property, value);
    }
    return reader.take();
}
