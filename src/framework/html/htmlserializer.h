#pragma once

#include <string>

class HtmlNode;

// Writes a node and its subtree back out as compact HTML. "&", "<" and ">" in
// text and "&" and '"' in attribute values are escaped, so text never comes
// back as markup; the content of "script" and "style" is written as it is.
// An element named "root" writes only its children. Deep trees cost no stack.
class HtmlSerializer
{
public:
    static void append(std::string& out, const HtmlNode& node);
    static void appendText(std::string& out, const std::string& text);
    static void appendAttributeValue(std::string& out, const std::string& value);
};

std::string serializeHtml(const HtmlNode& node);
