#pragma once

#include <optional>
#include <string>

class HtmlNode;

// An element's outer HTML as an argument of a script hook, written out only
// when a call pushes it: a widget without the hook has nothing to call and
// costs no text, which for an element high in a deep page is the whole page
// below it. Written once however many calls take it.
class HtmlElementText
{
public:
    explicit HtmlElementText(const HtmlNode& element) : m_element(element) {}

    const std::string& get() const;

private:
    const HtmlNode& m_element;
    mutable std::optional<std::string> m_text;
};

int luavalue_push(const HtmlElementText& text);
