#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <framework/html/htmlnode.h>

// A small, lenient, single-pass HTML parser: it never fails, and whatever the
// input it returns a document root (an element named "root") with the
// document's indexes filled. Template expressions between "{{" and "}}" become
// text nodes of their own; "script" and "style" elements met inside another
// element are moved to the front of the root. Nesting depth costs no stack.
class HtmlParser
{
public:
    using OpenElements = std::vector<HtmlNode*>;

    static HtmlNodePtr parse(std::string_view text);
    // Reads the attributes of a start tag from `position` into the node's
    // attributes and classes; stops before ">" or "/>", or at the end.
    static void parseAttributes(std::string_view text, size_t& position, HtmlNode& node);
    // Pops the open elements that a start tag named `name` closes implicitly.
    static void closeImpliedElements(std::string_view name, OpenElements& open);

private:
    explicit HtmlParser(std::string_view text);

    void run();
    void finish();
    void parseComment();
    void parseDeclaration();
    void parseEndTag();
    void parseStartTag();
    void parseTextRun(size_t end);
    void addPlainText(std::string_view text, std::string* whole = nullptr);
    // `whole`, when given, holds exactly `text` and may be taken over.
    void attachText(std::string_view text, bool expression, std::string* whole = nullptr);
    void attach(const HtmlNodePtr& node);
    HtmlNode& current() const { return *m_open.back(); }

    std::string_view m_text;
    size_t m_pos{ 0 };
    HtmlNodePtr m_root;
    OpenElements m_open;
    std::vector<HtmlNodePtr> m_deferred;
};

HtmlNodePtr parseHtml(std::string_view text);
void parseHtmlAttributes(std::string_view text, size_t& position, HtmlNode& node);
