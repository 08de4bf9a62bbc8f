#include "htmlwidgetbridge.h"

#include <string>

#include <framework/html/htmlmanager.h>
#include <framework/html/htmlnode.h>
#include <framework/html/htmlserializer.h>
#include <framework/stdext/logger.h>
#include <framework/ui/uiluavalues.h>
#include <framework/ui/uiwidget.h>

namespace
{
    int32_t htmlIdCounter = 0;
}

UIWidgetPtr HtmlWidgetBridge::createWidgetFromHtml(const std::string& html, const UIWidgetPtr& parent, uint32_t documentId)
{
    return g_html.createWidgetFromHTML(html, parent, documentId);
}

UIWidgetList HtmlWidgetBridge::querySelectorAll(UIWidget& widget, std::string_view selector)
{
    UIWidgetList widgets;
    for (const HtmlNodePtr& node : widget.getHtmlNode()->querySelectorAll(selector))
        if (node->getWidget())
            widgets.push_back(node->getWidget());
    return widgets;
}

UIWidgetPtr HtmlWidgetBridge::querySelector(UIWidget& widget, std::string_view selector)
{
    const HtmlNodePtr node = widget.getHtmlNode()->querySelector(selector);
    return node ? node->getWidget() : nullptr;
}

void HtmlWidgetBridge::updateHtmlId(UIWidget& widget)
{
    const HtmlNodePtr& node = widget.getHtmlNode();
    const std::string htmlId = "html_" + std::to_string(++htmlIdCounter);
    widget.setHtmlId(htmlId);
    const std::string id = node->getAttribute("id");
    if (id.empty())
        return;
    const UIWidgetPtr parent = widget.getParent();
    if (!parent || !parent->getHtmlNode()) {
        widget.setId(id);
        return;
    }
    // The index of the tree the node stands in: a fragment not yet attached
    // has its own, so its ids are not taken for duplicates of themselves.
    const HtmlNodePtr root = node->getRoot();
    const auto& ids = root->getIdIndex();
    const auto found = ids.find(id);
    if (found != ids.end() && found->second.lock() == node) {
        widget.setId(id);
        return;
    }
    widget.setId(htmlId);
    if (const HtmlDocument* document = g_html.findDocument(widget.getHtmlDocumentId()))
        g_logger.warning("[{}] Duplicate id '{}' detected. Widget id reassigned to '{}'.", document->moduleName, id, htmlId);
}

void HtmlWidgetBridge::attachChildNode(UIWidget& parent, UIWidget& child, int32_t index)
{
    const HtmlNodePtr& node = child.getHtmlNode();
    if (index < 0)
        parent.getHtmlNode()->appendChild(node);
    else
        parent.getHtmlNode()->insertChild(node, static_cast<size_t>(index));
}

void HtmlWidgetBridge::detachChildNode(UIWidget& parent, UIWidget& child)
{
    const HtmlNodePtr& node = child.getHtmlNode();
    if (node->getParent() == parent.getHtmlNode())
        parent.getHtmlNode()->removeChild(node);
}

void HtmlWidgetBridge::recordStyle(UIWidget& widget, const std::string& property, const std::string& value)
{
    widget.getHtmlNode()->editStyles()["styles"][property] = HtmlStyleEntry{ value, {}, false, false };
}

void HtmlWidgetBridge::releaseWidget(UIWidget& widget)
{
    const HtmlNodePtr& node = widget.getHtmlNode();
    if (node->getWidget().get() == &widget)
        node->setWidget(nullptr);
}

std::string HtmlWidgetBridge::getNodeStyle(const UIWidget& widget, std::string_view property)
{
    return widget.getHtmlNode() ? widget.getHtmlNode()->getStyle(property) : std::string();
}

bool HtmlWidgetBridge::isTextNode(const UIWidget& widget)
{
    return widget.getHtmlNode() && widget.getHtmlNode()->getType() == HtmlNodeType::Text;
}

std::optional<std::string> HtmlWidgetBridge::inheritText(UIWidget& widget)
{
    // Held: the script called below may drop the widget's link to its node.
    const HtmlNodePtr node = widget.getHtmlNode();
    if (!node)
        return std::nullopt;
    std::string text = node->getTextContent();
    const HtmlNodeList& children = node->getChildren();
    if (!children.empty() && children.front()->isExpression()) {
        if (const HtmlDocument* document = g_html.findDocument(widget.getHtmlDocumentId())) {
            const std::string moduleName = document->moduleName;
            widget.callLuaField("__applyOrBindHtmlAttribute", "*text", text, false, moduleName, serializeHtml(*node));
        }
    }
    return text;
}

bool HtmlWidgetBridge::isInlineHtmlNode(const HtmlNode& node)
{
    if (node.getType() == HtmlNodeType::Text)
        return true;
    if (node.getType() != HtmlNodeType::Element)
        return false;
    const std::string display = node.getStyle("display");
    return display.empty() || display.starts_with("inline");
}

std::pair<bool, bool> HtmlWidgetBridge::getBoundarySpaces(const UIWidget& widget, std::string_view text)
{
    const HtmlNodePtr& node = widget.getHtmlNode();
    if (!node || !node->getParent() || text.empty())
        return { false, false };
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
    const HtmlNodePtr previous = node->getPrevSibling();
    const HtmlNodePtr next = node->getNextSibling();
    return { isSpace(text.front()) && previous && isInlineHtmlNode(*previous), isSpace(text.back()) && next && isInlineHtmlNode(*next) };
}
