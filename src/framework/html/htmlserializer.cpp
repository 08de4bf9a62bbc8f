#include "htmlserializer.h"

#include <framework/html/htmlnode.h>
#include <framework/html/htmltags.h>

namespace
{
    bool isRootElement(const HtmlNode& node) { return node.getTag() == "root"; }

    // Writes what comes before the children; true when the element stays open.
    bool appendOpening(std::string& out, const HtmlNode& node, bool literal)
    {
        switch (node.getType()) {
            case HtmlNodeType::Element:
                break;
            case HtmlNodeType::Text:
                if (node.isExpression()) {
                    out += "{{";
                    HtmlSerializer::appendText(out, node.textView());
                    out += "}}";
                } else if (literal) {
                    out += node.textView();
                } else {
                    HtmlSerializer::appendText(out, node.textView());
                }
                return false;
            case HtmlNodeType::Comment:
                out += "<!--";
                out += node.textView();
                out += "-->";
                return false;
            case HtmlNodeType::Doctype:
                out += "<!";
                out += node.textView();
                out += ">";
                return false;
            default:
                return false;
        }
        if (isRootElement(node))
            return true;
        out += '<';
        out += node.getTag();
        for (const auto& [name, value] : node.getAttributes()) {
            out += ' ';
            out += name;
            if (!value.empty()) {
                out += "=\"";
                HtmlSerializer::appendAttributeValue(out, value);
                out += '"';
            }
        }
        if (node.getChildren().empty() && node.textView().empty()) {
            out += " />";
            return false;
        }
        out += '>';
        return true;
    }

    void appendClosing(std::string& out, const HtmlNode& node)
    {
        if (isRootElement(node))
            return;
        if (html::isLiteralTextTag(node.getTag()))
            out += node.textView();
        else
            HtmlSerializer::appendText(out, node.textView());
        out += "</";
        out += node.getTag();
        out += '>';
    }
}

void HtmlSerializer::appendText(std::string& out, const std::string& text)
{
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char* replacement = c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : nullptr;
        if (!replacement)
            continue;
        out.append(text, start, i - start);
        out += replacement;
        start = i + 1;
    }
    out.append(text, start, std::string::npos);
}

void HtmlSerializer::appendAttributeValue(std::string& out, const std::string& value)
{
    size_t start = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        const char* replacement = c == '&' ? "&amp;" : c == '"' ? "&quot;" : nullptr;
        if (!replacement)
            continue;
        out.append(value, start, i - start);
        out += replacement;
        start = i + 1;
    }
    out.append(value, start, std::string::npos);
}

void HtmlSerializer::append(std::string& out, const HtmlNode& node)
{
    struct Frame
    {
        const HtmlNode* element;
        size_t next;
    };
    if (!appendOpening(out, node, false))
        return;
    std::vector<Frame> stack{ { &node, 0 } };
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const auto& children = frame.element->getChildren();
        if (frame.next < children.size()) {
            const HtmlNode& child = *children[frame.next++];
            const bool literal = html::isLiteralTextTag(frame.element->getTag());
            if (appendOpening(out, child, literal))
                stack.push_back({ &child, 0 });
            continue;
        }
        appendClosing(out, *frame.element);
        stack.pop_back();
    }
}

std::string serializeHtml(const HtmlNode& node)
{
    std::string out;
    HtmlSerializer::append(out, node);
    return out;
}
