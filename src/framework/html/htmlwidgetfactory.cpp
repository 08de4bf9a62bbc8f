#include "htmlwidgetfactory.h"

#include <framework/luaengine/luainterface.h>
#include <framework/qvml/qvmlnode.h>
#include <framework/stdext/logger.h>
#include <framework/ui/uiluavalues.h>
#include <framework/ui/uimanager.h>
#include <framework/ui/uiwidget.h>

#include <string_view>
#include <utility>

namespace
{
    // Deeper documents are cut here: each level of widgets is one more call.
    constexpr int MaxWidgetDepth = 256;

    // A widget's offsets start at 0 pixels, which would hold an absolute box
    // of a page at all four sides of its containing block. A page gives only
    // the offsets it means, as in CSS, where the others are "auto"; an offset
    // the tag's own widget style gives stays.
    void leaveOffsetsToThePage(UIWidget& widget, const std::string& styleName)
    {
        static constexpr std::pair<Css::Edge, std::string_view> Offsets[] = {
            { Css::EdgeTop, "top" }, { Css::EdgeRight, "right" }, { Css::EdgeBottom, "bottom" }, { Css::EdgeLeft, "left" }
        };
        const QVMLNodePtr style = g_ui.getStyle(styleName);
        for (const auto& [edge, name] : Offsets)
            if (!style || !style->get(name))
                widget.setCssOffset(edge, "auto");
    }

    // One page's walk: what it made, and at how many places it stopped at the
    // depth limit (told once for the page, not once for each: a page may hold
    // any number of them).
    struct Creation
    {
        uint32_t documentId;
        const std::string& moduleName;
        std::vector<UIWidgetPtr>& created;
        size_t cutElements = 0;
    };

    UIWidgetPtr createAt(const HtmlNodePtr& node, const UIWidgetPtr& parent, Creation& creation, int depth)
    {
        using namespace htmlwidgetfactory;
        const std::string& moduleName = creation.moduleName;
        if (node->getType() == HtmlNodeType::Comment || node->getType() == HtmlNodeType::Doctype || !shouldCreateWidget(*node, parent, moduleName))
            return nullptr;
        if (depth > MaxWidgetDepth) {
            ++creation.cutElements;
            return nullptr;
        }

        std::string styleName = g_ui.getStyleName(htmlTagToStyleName(*node));
        if (styleName.empty())
            styleName = "UIHTML";
        const UIWidgetPtr widget = g_ui.createWidget(styleName, parent);
        if (!widget)
            return nullptr;
        creation.created.push_back(widget);
        leaveOffsetsToThePage(*widget, styleName);

        node->setWidget(widget);
        widget->setHtmlNode(node);
        widget->setHtmlDocumentId(creation.documentId);
        widget->updateHtmlId();

        if (node->getType() == HtmlNodeType::Text) {
            widget->setTextAlign(static_cast<Fw::AlignmentFlag>(Fw::AlignTop | Fw::AlignLeft));
            widget->setFocusable(false);
            widget->setPhantom(true);
        }
        if (node->isExpression())
            node->setAttribute("*text", node->getText());

        // The list is copied: a child handed to the scripts may change it.
        const HtmlNodeList children = node->getChildren();
        for (const HtmlNodePtr& child : children)
            createAt(child, widget, creation, depth + 1);
        return widget;
    }
}

bool htmlwidgetfactory::canCreateGenericWidgets()
{
    const std::string className = g_ui.getStyleClass("UIHTML");
    if (className.empty())
        return false;
    g_lua.getGlobalField(className, "create");
    const bool creatable = g_lua.isFunction();
    g_lua.pop();
    return creatable;
}

bool htmlwidgetfactory::hasHtmlContent(const HtmlNode& root)
{
    for (const HtmlNodePtr& top : root.getChildren()) {
        if (!top->isElement() || top->getTag() != "html")
            continue;
        for (const HtmlNodePtr& child : top->getChildren())
            if (child->isElement() || child->getType() == HtmlNodeType::Text)
                return true;
    }
    return false;
}

std::string htmlwidgetfactory::htmlTagToStyleName(const HtmlNode& node)
{
    if (node.getType() == HtmlNodeType::Text)
        return {};
    const std::string& tag = node.getTag();
    if (tag == "hr")
        return "HorizontalSeparator";
    if (tag == "input") {
        const std::string type = node.getAttribute("type");
        return type == "checkbox" || type == "radio" ? "QtCheckBox" : "TextEdit";
    }
    if (tag == "select")
        return "QtComboBox";
    if (tag == "textarea")
        return "MultilineTextEdit";
    if (tag == "table")
        return "UIHTML";
    return tag;
}

UIWidgetPtr htmlwidgetfactory::createHtmlWidget(const HtmlNodePtr& node, const UIWidgetPtr& parent, uint32_t documentId,
                                                const std::string& moduleName, std::vector<UIWidgetPtr>& created)
{
    Creation creation{ documentId, moduleName, created };
    UIWidgetPtr widget = createAt(node, parent, creation, 0);
    if (creation.cutElements > 0)
        g_logger.warning("[{}] HTML nested deeper than {} elements: what lies below that depth gets no widgets ({} {})",
                         moduleName, MaxWidgetDepth, creation.cutElements, creation.cutElements == 1 ? "place" : "places");
    return widget;
}

bool htmlwidgetfactory::shouldCreateWidget(HtmlNode& node, const UIWidgetPtr& parent, const std::string& moduleName)
{
    if (!parent || !parent->isOnHtml())
        return true;
    if (const std::string loop = node.getAttribute("*for"); !loop.empty()) {
        const std::string finished = node.getAttribute("*for-finished");
        node.removeAttribute("*for");
        node.removeAttribute("*for-finished");
        const int childCount = parent->getChildCount();
        parent->callLuaField("__childFor", moduleName, loop, node.outerHtml(), childCount, finished);
        return false;
    }
    if (parent->getHtmlNode()->getTag() == "select") {
        parent->callLuaField("addOptionFromHtml", node.getTextContent(), node.getAttribute("value"));
        return false;
    }
    return true;
}

void htmlwidgetfactory::joinRadioGroup(HtmlNode& node, RadioGroups& groups)
{
    const std::string name = node.getAttribute("name");
    if (name.empty())
        return;
    auto found = groups.find(name);
    if (found == groups.end()) {
        UIWidgetPtr group = g_lua.callGlobalField<UIWidgetPtr>("UIRadioGroup", "create");
        if (!group) {
            g_logger.warning("UIRadioGroup.create gave no group for the radio inputs named '{}': they join none", name);
            return;
        }
        found = groups.emplace(name, std::move(group)).first;
    }
    found->second->callLuaField("addWidget", node.getWidget());
}
