#include "htmlstyleapplication.h"

#include <map>

#include <framework/html/csstables.h>
#include <framework/html/htmlcascade.h>
#include <framework/html/htmlelementtext.h>
#include <framework/html/htmlinheritance.h>
#include <framework/html/htmlnode.h>
#include <framework/html/htmlstyle.h>
#include <framework/html/htmlwidgetfactory.h>
#include <framework/html/translateattributename.h>
#include <framework/qvml/qvmlnode.h>
#include <framework/stdext/string.h>
#include <framework/ui/uiluavalues.h>
#include <framework/ui/uimanager.h>
#include <framework/ui/uiwidget.h>

namespace
{
    // The element's "styles" bucket with the attribute styles over it.
    std::map<std::string, HtmlStyleEntry> effectiveDeclarations(const HtmlNode& element)
    {
        std::map<std::string, HtmlStyleEntry> declarations;
        if (const auto bucket = element.getStyles().find("styles"); bucket != element.getStyles().end())
            declarations = bucket->second;
        for (const auto& [property, value] : element.getAttributeStyles())
            declarations[property] = HtmlStyleEntry{ value, {}, false, false };
        return declarations;
    }

    // A property as the style files write it: one value per tag.
    QVMLNodePtr property(const std::string& tag, const std::string& value)
    {
        QVMLNodePtr node = QVMLNode::create(tag, value);
        node->setUnique();
        return node;
    }

    QVMLNodePtr buildStyleNode(const HtmlNode& element, const std::map<std::string, HtmlStyleEntry>& declarations)
    {
        const QVMLNodePtr node = QVMLNode::create();
        for (const auto& [key, entries] : element.getStyles()) {
            if (key == "styles")
                continue;
            const QVMLNodePtr state = QVMLNode::create(key, true);
            for (const auto& [name, entry] : entries)
                state->addChild(property(name, entry.value));
            node->addChild(state);
        }
        for (const auto& [name, entry] : declarations)
            node->addChild(property(name, entry.value));
        return node;
    }

    void mergeLayout(UIWidget& widget, const std::string& value)
    {
        std::map<std::string, std::string> properties;
        htmlstyle::parseStyleAttribute(value, properties);
        const QVMLNodePtr layout = QVMLNode::create("layout", true);
        for (const auto& [name, text] : properties)
            layout->addChild(property(name, text));
        const QVMLNodePtr holder = QVMLNode::create();
        holder->addChild(layout);
        widget.mergeStyle(holder);
    }

    void mergeClasses(UIWidget& widget, const std::string& value)
    {
        for (const std::string& name : stdext::split(value, " "))
            if (const QVMLNodePtr style = g_ui.getStyle(name))
                widget.mergeStyle(style);
    }
}

void htmlstyleapplication::applyHtmlStyles(const UIWidgetPtr& widget, HtmlNode& element, absl::flat_hash_map<std::string, UIWidgetPtr>& radioGroups,
                                           const std::string& moduleName, HtmlInheritance& inheritance)
{
    inheritance.receive(element);
    if (const std::string style = element.getAttribute("style"); !style.empty()) {
        htmlstyle::parseStyleAttribute(style, element.editAttributeStyles());
        for (const auto& [property, value] : element.getAttributeStyles())
            if (css::isInheritedProperty(property))
                inheritance.handDown(element, widget->getId(), "styles", property, value);
    }
    const auto consumed = htmlcascade::applyPresentationalAttributes(*widget, element, inheritance);
    // A text node's text becomes its widget's, under the white-space the cascade gave it.
    if (!element.textView().empty())
        widget->setText(element.textView());

    const auto declarations = effectiveDeclarations(element);
    const QVMLNodePtr styleNode = buildStyleNode(element, declarations);
    g_ui.resolveGlobalVariables(styleNode);
    widget->mergeStyle(styleNode);

    if (element.getTag() == "input" && element.getAttribute("type") == "radio")
        htmlwidgetfactory::joinRadioGroup(element, radioGroups);

    const std::string styleName = widget->getStyleName();
    // Copied: a script may change the attributes while it is handed them.
    const std::vector<HtmlAttributes::Entry> attributes(element.getAttributes().begin(), element.getAttributes().end());
    const HtmlElementText elementHtml(element);
    for (const auto& [name, value] : attributes) {
        std::string translated = name;
        translateAttributeName(styleName, element.getTag(), translated);
        if (translated.starts_with("on") || translated.starts_with("*for") || consumed.contains(name) || translated == "anchor" ||
            translated == "style" || translated == "id")
            continue;
        if (translated == "layout") {
            mergeLayout(*widget, value);
            continue;
        }
        if (translated == "class") {
            mergeClasses(*widget, value);
            continue;
        }
        widget->callLuaField("__applyOrBindHtmlAttribute", translated, value, css::isInheritedProperty(translated), moduleName, elementHtml);
    }

    std::map<std::string, std::string> sources;
    for (const auto& [property, entry] : declarations)
        if (!entry.inheritedFrom.empty() && css::isInheritedProperty(property))
            sources[property] = entry.inheritedFrom;
    widget->callLuaField("__onHtmlProcessFinished", sources);
    element.setStylesApplied();
}
